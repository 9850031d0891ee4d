#!/usr/bin/env bash
# Builds the fuzzers with clang and runs each for a bounded time; any crash, hang or
# sanitizer report fails.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${1:-build}
SECONDS_EACH=${FUZZ_SECONDS:-60}
make --no-print-directory fuzz BUILD="$BUILD" >/dev/null
shopt -s nullglob
status=0
for f in "$BUILD"-fuzz/fuzzers/fuzz_*; do
  name=$(basename "$f")
  corpus=$(mktemp -d)
  seeds=fuzz/corpus/${name#fuzz_}
  [[ -d $seeds ]] && cp -r "$seeds"/. "$corpus"/
  echo "-- $name for ${SECONDS_EACH}s"
  if ! "$f" -max_total_time="$SECONDS_EACH" -timeout=10 -rss_limit_mb=2048 -print_final_stats=0 "$corpus" \
      >"$corpus.log" 2>&1; then
    tail -40 "$corpus.log"
    status=1
  fi
  rm -rf "$corpus" "$corpus.log"
done
exit $status
