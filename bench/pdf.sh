#!/usr/bin/env bash
# PDF export of document-layout files of 10, 25 and 50 pages in the real program under Xvfb:
# time from the menu item to the finished file in Downloads, peak resident memory of the program
# and its web view processes during the export, and the file's size per page.
set -euo pipefail
cd "$(dirname "$0")/.."
TV_BUILD=${1:-build} node bench/pdf.mjs
