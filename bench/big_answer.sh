#!/usr/bin/env bash
# A large answer end to end, side by side in one run: `qor-cli service task task-query search`
# in each output format against a loopback server that serves a generated ~23 MB work-order
# answer, with `curl` of the same request and `curl | jq -c .result`. Prints wall and CPU time,
# the ratios to curl and to curl | jq, and the peak memory of each (from /usr/bin/time).
# Targets: peak memory of qor-cli within 3x the answer's size in every format; -o raw and
# -o json at least 3x faster than curl | jq -c .result.
# Usage: bench/big_answer.sh   (QOR_BENCH_BUILD: build directory, default build-bench;
#                               QOR_BENCH_RUNS: timed runs per command, default 5;
#                               QOR_BENCH_RECORDS: records in the answer, default 49000)
set -euo pipefail
cd "$(dirname "$0")/.."
here="$(pwd)"
build="${QOR_BENCH_BUILD:-build-bench}"
runs="${QOR_BENCH_RUNS:-5}"
records="${QOR_BENCH_RECORDS:-49000}"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQOR_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" --target qor-cli bench-loopback bench-envelope >/dev/null
bin="$(pwd)/$build/qor-cli"
server="$(pwd)/$build/bench/bench-loopback"
generator="$(pwd)/$build/bench/bench-envelope"

tmp="$(mktemp -d)"
pid=""
cleanup() {
  if [ -n "$pid" ]; then kill "$pid" 2>/dev/null || true; fi
  rm -rf "$tmp"
}
trap cleanup EXIT
"$generator" generate "$tmp/answer.json" "$records"
size=$(stat -c %s "$tmp/answer.json")
"$server" "$tmp/port" "$tmp/answer.json" &
pid=$!
source "$here/bench/signed_in_home.sh"

url="http://127.0.0.1:$port/api/elasticsearch/outside/es/task/search"
curl="curl -s -X POST -H 'Content-Type: application/json' -H 'token: bench-token' --data '{}' $url"
qor="$bin service task task-query search"

# The same payload from both sides before timing anything.
eval "$curl" | jq -cS .result >"$tmp/want"
$qor -o raw | jq -cS . >"$tmp/got"
cmp -s "$tmp/want" "$tmp/got" || { echo "qor-cli -o raw and curl | jq disagree" >&2; exit 1; }

names=("qor-cli -o raw" "qor-cli -o json" "qor-cli -o yaml" "qor-cli -o table" "curl"
  "curl | jq -c .result")
cmds=("$qor -o raw" "$qor -o json" "$qor -o yaml" "$qor -o table" "$curl" "$curl | jq -c .result")
args=()
for i in "${!names[@]}"; do args+=(-n "${names[$i]}" "${cmds[$i]}"); done
hyperfine --warmup 1 --runs "$runs" --style basic --export-json "$tmp/times.json" "${args[@]}" \
  >/dev/null

# Peak memory of each command alone (for the pipeline: of its larger process).
for i in "${!names[@]}"; do
  if [ "${names[$i]}" = "curl | jq -c .result" ]; then
    kb=$( (eval "$curl" | /usr/bin/time -f %M jq -c .result >/dev/null) 2>&1 | tail -n 1)
  else
    kb=$( (/usr/bin/time -f %M sh -c "${cmds[$i]} >/dev/null") 2>&1 | tail -n 1)
  fi
  printf '%s\t%s\n' "${names[$i]}" "$kb"
done >"$tmp/peak.tsv"

python3 - "$tmp/times.json" "$tmp/peak.tsv" "$size" "$records" <<'PY'
import json, sys
times = {r["command"]: r for r in json.load(open(sys.argv[1]))["results"]}
peak = dict(line.rstrip("\n").split("\t") for line in open(sys.argv[2]))
size, records = int(sys.argv[3]), sys.argv[4]
curl, jq = times["curl"], times["curl | jq -c .result"]
print(f"answer: {size / 1e6:.1f} MB ({size} bytes, {records} work orders), {len(next(iter(times.values()))['times'])} runs each")
print(f"{'command':<24}{'wall ms':>9}{'cpu ms':>9}{'x curl':>8}{'jq/x':>7}{'peak MB':>9}{'x answer':>10}")
for name, r in times.items():
    cpu = (r["user"] + r["system"]) * 1e3
    kb = int(peak[name])
    note = ""
    if name.startswith("qor-cli"):
        checks = [f"memory {'ok' if kb * 1024 <= 3 * size else 'MISSED'}"]
        if name.endswith(("raw", "json")):
            checks.append(f"speed {'ok' if jq['mean'] / r['mean'] >= 3 else 'MISSED'}")
        note = "  " + ", ".join(checks)
    print(f"{name:<24}{r['mean'] * 1e3:>9.0f}{cpu:>9.0f}{r['mean'] / curl['mean']:>8.2f}"
          f"{jq['mean'] / r['mean']:>7.2f}{kb / 1024:>9.0f}{kb * 1024 / size:>10.2f}{note}")
PY
