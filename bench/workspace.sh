#!/usr/bin/env bash
# Workspace file commands side by side with the system tools on the same data: the tree
# listing of 50,000 files against `find`, and a 10 MiB read and write against `cat` and `cp`.
# The commands are timed inside one process (as the window runs them), up to the reply value
# the dispatcher gets; writing that value as JSON text for the page is shown on its own line.
# The tools are timed as the commands a user would run. Prints medians and ratios (goal: listing within 2x of find,
# read and write within 1.5x of cat and cp).
set -euo pipefail
BUILD=${1:-build}
BIN=$BUILD/bench/bench_workspace
[[ -x $BIN ]] || { echo "missing $BIN (build first)"; exit 1; }
RUNS=${RUNS:-9}

DATA=$(mktemp -d "${TMPDIR:-/tmp}/tv-bench-ws-XXXXXX")
trap 'rm -rf "$DATA"' EXIT
TREE=$DATA/tree
for a in $(seq -w 0 49); do
  for b in $(seq -w 0 9); do
    mkdir -p "$TREE/part$a/Chapter $b"
    (cd "$TREE/part$a/Chapter $b" && touch note{000..099}.md)
  done
done
mkdir -p "$DATA/files"
head -c 7864320 /dev/urandom | base64 -w 100 > "$DATA/files/text"
head -c 10485760 "$DATA/files/text" > "$DATA/files/big.md"

# Median wall time in milliseconds of a shell command over $RUNS runs.
median_cmd() {
  local times=()
  for ((i = 0; i < RUNS; i++)); do
    local t0 t1
    t0=$(date +%s%N)
    bash -c "$1"
    t1=$(date +%s%N)
    times+=($(( (t1 - t0) / 1000 )))
  done
  printf '%s\n' "${times[@]}" | sort -n | awk -v n="$RUNS" 'NR == int(n / 2) + 1 { printf "%.2f\n", $1 / 1000 }'
}

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }

# Warm the page cache for both sides.
find "$TREE" > /dev/null
cat "$DATA/files/big.md" > /dev/null

find_ms=$(median_cmd "find '$TREE' > /dev/null")
list_ms=$("$BIN" list "$TREE" "$RUNS")
list_text_ms=$("$BIN" list-text "$TREE" "$RUNS")
cat_ms=$(median_cmd "cat '$DATA/files/big.md' > /dev/null")
read_ms=$("$BIN" read "$DATA/files/big.md" "$RUNS")
cp_ms=$(median_cmd "cp '$DATA/files/big.md' '$DATA/files/copy.md'")
write_ms=$("$BIN" write "$DATA/files/written.md" "$DATA/files/big.md" "$RUNS")

printf '%-34s %9s %9s %7s %6s\n' "operation" "ours ms" "tool ms" "ratio" "goal"
printf '%-34s %9s %9s %7s %6s\n' "fs_list_tree 50,000 files / find" "$list_ms" "$find_ms" "$(ratio "$list_ms" "$find_ms")" "2.0"
printf '%-34s %9s %9s %7s %6s\n' " ... with the reply as JSON text" "$list_text_ms" "$find_ms" "$(ratio "$list_text_ms" "$find_ms")" "-"
printf '%-34s %9s %9s %7s %6s\n' "fs_read_file 10 MiB / cat" "$read_ms" "$cat_ms" "$(ratio "$read_ms" "$cat_ms")" "1.5"
printf '%-34s %9s %9s %7s %6s\n' "fs_write_file 10 MiB / cp" "$write_ms" "$cp_ms" "$(ratio "$write_ms" "$cp_ms")" "1.5"
