#!/usr/bin/env bash
# Typing in a note that holds a large attachment and a long recording, as Markdown and JSON,
# beside the bare note, in the real program under Xvfb. Prints p50/p95 and the longest task
# after typing pauses.
set -euo pipefail
cd "$(dirname "$0")/.."
TV_BUILD=${1:-build} node bench/media.mjs
