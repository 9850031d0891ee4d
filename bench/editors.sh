#!/usr/bin/env bash
# The rich editor in the real program under Xvfb: opening a 1 MiB Markdown file, and typing
# latency (key to the painted frame that shows it, with and without the wait for the frame clock)
# in a 200-page and a 1-page document, beside the engine alone typing in a plain column of the same
# paragraphs, once with the whole column editable and once with only the typed paragraph; typing
# with the status bar shown and hidden in the 200-page document and in a 5 MiB code file; typing
# with the suggestions panel open and closed in 200 pages holding suggested edits, and with the
# comments sidebar open over 200 comments beside it; typing in the 200 pages with suggesting mode
# on and off; the code editor at 64 KiB, 1 MiB and 5 MiB beside the engine alone on the same lines
# one block each (first key and p95), and opening a 1 MiB code file. Prints medians and p95.
set -euo pipefail
cd "$(dirname "$0")/.."
TV_BUILD=${1:-build} node bench/editors.mjs
