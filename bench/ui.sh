#!/usr/bin/env bash
# The page on a 20,000-file workspace and a 5 MiB file, beside the host commands alone.
set -euo pipefail
cd "$(dirname "$0")/.."
TV_BUILD=${1:-build} node bench/ui.mjs
