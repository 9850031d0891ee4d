#!/usr/bin/env bash
# Installs every Debian package the build and tests need, then the page's npm packages.
# Idempotent: quick when everything is present.
set -euo pipefail
cd "$(dirname "$0")/.."

PACKAGES=(
  build-essential cmake ninja-build pkg-config ccache git curl
  libboost-dev libnghttp2-dev nlohmann-json3-dev libcurl4-openssl-dev libssl-dev libbrotli-dev openssl ca-certificates
  libwebkit2gtk-4.1-dev libgtk-3-dev libkeybinder-3.0-dev libicu-dev
  googletest libgtest-dev libgmock-dev
  xvfb xauth xdotool webkit2gtk-driver minisign wrk ripgrep
  hunspell-en-us
  clang libclang-rt-14-dev
  nodejs npm
)

missing=()
for p in "${PACKAGES[@]}"; do
  # node/npm may come from elsewhere than Debian; only install them when absent.
  if [[ $p == nodejs || $p == npm ]]; then
    command -v "${p/nodejs/node}" >/dev/null && continue
  fi
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  SUDO=""
  [[ $(id -u) -ne 0 ]] && SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

if [[ ! -f ui/node_modules/.package-lock.json || ui/package-lock.json -nt ui/node_modules/.package-lock.json ]]; then
  (cd ui && npm ci --no-audit --no-fund)
fi
