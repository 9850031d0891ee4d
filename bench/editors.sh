#!/usr/bin/env bash
# The rich editor in the real program under Xvfb: opening a 1 MiB Markdown file, and typing
# latency (input to the next painted frame) in a 200-page document. Prints medians and p95.
set -euo pipefail
cd "$(dirname "$0")/.."
TV_BUILD=${1:-build} node bench/editors.mjs
