#!/usr/bin/env bash
# Cold start to first paint and proportional memory of the real program under Xvfb, beside a
# bare web view in the same run.
set -euo pipefail
cd "$(dirname "$0")/.."
TV_BUILD=${1:-build} node bench/startup.mjs
