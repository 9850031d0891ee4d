#!/usr/bin/env bash
# The rich editor's memory in the real program under Xvfb: a 200-page Markdown document opened and
# its tab closed 30 times; the web process after the last close beside after the first.
set -euo pipefail
cd "$(dirname "$0")/.."
TV_BUILD=${1:-build} node bench/editor_memory.mjs
