#!/usr/bin/env bash
# GET /api/health under load: our server against a minimal Node http server that answers the
# same bytes, in the same run. The two are measured in turns, a few rounds, and the median of
# each is compared, so a burst of other work on the machine does not decide the outcome.
# Prints requests/s and p99 latency of each and their ratios.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${1:-build}
DRIVER=$BUILD/bench/bench_api
DURATION=${API_BENCH_SECONDS:-5}
CONNECTIONS=${API_BENCH_CONNECTIONS:-64}
THREADS=${API_BENCH_THREADS:-4}
ROUNDS=${API_BENCH_ROUNDS:-3}

# With taskset the servers share one half of the cores and wrk gets the other half, so the
# load generator does not steal the servers' cores (API_BENCH_PIN=0 turns this off).
cores=$(nproc)
half=$((cores / 2))
if [[ ${API_BENCH_PIN:-1} == 1 ]] && command -v taskset >/dev/null && ((cores >= 2)); then
  on_servers=(taskset -c "0-$((half - 1))")
  on_client=(taskset -c "$half-$((cores - 1))")
  placement="servers on cores 0-$((half - 1)), wrk on cores $half-$((cores - 1))"
else
  on_servers=()
  on_client=()
  placement="servers and wrk share $cores cores"
fi

command -v wrk >/dev/null || { echo "wrk is not installed (scripts/install-deps.sh)"; exit 1; }
[[ -x $DRIVER ]] || { echo "missing $DRIVER: build first"; exit 1; }

tmp=$(mktemp -d)
cleanup() {
  exec 3>&- 2>/dev/null || true
  [[ -n ${node_pid:-} ]] && kill "$node_pid" 2>/dev/null || true
  [[ -n ${ours_pid:-} ]] && kill "$ours_pid" 2>/dev/null || true
  rm -rf "$tmp"
}
trap cleanup EXIT

# Ours: the driver serves while its standard input stays open.
mkfifo "$tmp/in"
"${on_servers[@]}" "$DRIVER" <"$tmp/in" >"$tmp/ours.port" &
ours_pid=$!
exec 3>"$tmp/in"

cat >"$tmp/node.js" <<'JS'
const http = require('http');
const body = '{"service":"Tindravel API","status":"running","version":"2.0.0"}';
const server = http.createServer((req, res) => {
  res.writeHead(200, {
    'content-type': 'application/json',
    'vary': 'origin, access-control-request-method, access-control-request-headers',
    'content-length': Buffer.byteLength(body),
  });
  res.end(body);
});
server.listen(0, '127.0.0.1', () => console.log(server.address().port));
JS
"${on_servers[@]}" node "$tmp/node.js" >"$tmp/node.port" &
node_pid=$!

wait_port() {
  for _ in $(seq 100); do
    [[ -s $1 ]] && { head -1 "$1"; return; }
    sleep 0.1
  done
  echo "server did not start" >&2
  exit 1
}
ours_port=$(wait_port "$tmp/ours.port")
node_port=$(wait_port "$tmp/node.port")

# Prints "<requests/s> <p99 in microseconds>".
measure() {
  local out rps p99
  "${on_client[@]}" wrk -t"$THREADS" -c"$CONNECTIONS" -d1s "http://127.0.0.1:$1/api/health" >/dev/null  # warm-up
  out=$("${on_client[@]}" wrk -t"$THREADS" -c"$CONNECTIONS" -d"${DURATION}s" --latency "http://127.0.0.1:$1/api/health")
  rps=$(awk '/Requests\/sec/ {print $2}' <<<"$out")
  p99=$(awk '$1 == "99%" {
    v = $2; unit = v; gsub(/[0-9.]/, "", unit); gsub(/[a-z]/, "", v);
    if (unit == "ms") v *= 1000; else if (unit == "s") v *= 1000000; print v }' <<<"$out")
  echo "$rps $p99"
}

median() { sort -g | awk '{v[NR] = $1} END {print v[int((NR + 1) / 2)]}'; }

: >"$tmp/ours" >"$tmp/node"
for _ in $(seq "$ROUNDS"); do
  measure "$ours_port" >>"$tmp/ours"
  measure "$node_port" >>"$tmp/node"
done
ours_rps=$(cut -d' ' -f1 "$tmp/ours" | median)
ours_p99=$(cut -d' ' -f2 "$tmp/ours" | median)
node_rps=$(cut -d' ' -f1 "$tmp/node" | median)
node_p99=$(cut -d' ' -f2 "$tmp/node" | median)

echo "GET /api/health, wrk $THREADS threads, $CONNECTIONS connections, median of $ROUNDS rounds of ${DURATION}s; $placement"
printf '  ours: %12.0f req/s   p99 %8.0f us\n' "$ours_rps" "$ours_p99"
printf '  node: %12.0f req/s   p99 %8.0f us\n' "$node_rps" "$node_p99"
awk -v a="$ours_rps" -v b="$node_rps" -v c="$ours_p99" -v d="$node_p99" 'BEGIN {
  printf "  requests/s ratio (ours/node): %.2f  (goal >= 3)\n", a / b
  printf "  p99 ratio (ours/node):        %.2f  (goal <= 1)\n", c / d }'
