#!/usr/bin/env bash
# Cold start to first paint and resident memory of the real program under Xvfb.
set -euo pipefail
cd "$(dirname "$0")/.."
TV_BUILD=${1:-build} node bench/startup.mjs
