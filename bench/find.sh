#!/usr/bin/env bash
# Find in files in the real program under Xvfb, on 5,000 files holding 50 MB of text: from the
# dialog's opening to the full count of a query, and one keystroke's search, beside `rg -c` and
# `grep -rc` counting the same query in the same folder. Prints medians.
set -euo pipefail
cd "$(dirname "$0")/.."
TV_BUILD=${1:-build} node bench/find.mjs
