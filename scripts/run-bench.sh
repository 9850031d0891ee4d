#!/usr/bin/env bash
# Runs every benchmark (bench/*.sh) against the built program and prints its figures.
set -uo pipefail
cd "$(dirname "$0")/.."
BUILD=${1:-build}
status=0
for b in bench/*.sh; do
  [[ -e $b ]] || continue
  echo "== $b"
  "$b" "$BUILD" || status=1
done
exit $status
