#!/usr/bin/env bash
# The relay against a plain Node broadcast relay, side by side.
set -euo pipefail
cd "$(dirname "$0")/.."
node bench/collab.mjs "${1:-build}"
