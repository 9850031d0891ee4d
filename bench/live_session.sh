#!/usr/bin/env bash
# A live session on a 500 KiB document in two programs through the relay: starting it, joining
# its room, and the joiner opening the same text as a file, each to the text all in, with the
# window's pauses meanwhile.
set -euo pipefail
cd "$(dirname "$0")/.."
TV_BUILD=${1:-build} node bench/live_session.mjs
