#!/usr/bin/env bash
# Runs every test: host tests, page tests, end-to-end tests. Fails when any fails.
set -uo pipefail
cd "$(dirname "$0")/.."
BUILD=${1:-build}
status=0

echo "== host tests"
ctest --test-dir "$BUILD" --output-on-failure -j "$(nproc)" || status=1

echo "== page tests"
(cd ui && npx vitest run --passWithNoTests) || status=1

for suite in scripts/test-*.sh; do
  [[ -e $suite ]] || continue
  echo "== $suite"
  "$suite" "$BUILD" || status=1
done

exit $status
