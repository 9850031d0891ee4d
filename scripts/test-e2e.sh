#!/usr/bin/env bash
# The real program in a real window under Xvfb, driven through WebKitWebDriver.
set -euo pipefail
cd "$(dirname "$0")/.."
export TV_BUILD=${1:-build}
# One file at a time: each starts its own program instances.
node --test --test-concurrency=1 tests/e2e/
