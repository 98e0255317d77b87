#!/usr/bin/env bash
# The spare-part search view end to end, side by side in one run, against a loopback server that
# holds 10,000 spare parts in one answer: `qor-cli part search --page-size 10000 --format-data`
# in -o json and -o table, against curl | jq doing the comparable mapping of the raw answer (the
# 9 default columns: texts, prices with two decimals from numbers and numeric text, the enable
# state, epoch milliseconds as local time).
# Targets: at least 5x faster than curl | jq; peak memory at most 3x the answer's size.
# Usage: bench/part_search.sh   (QOR_BENCH_BUILD: build directory, default build-bench;
#                                QOR_BENCH_RUNS: timed runs per command, default 5)
set -euo pipefail
cd "$(dirname "$0")/.."
here="$(pwd)"
build="${QOR_BENCH_BUILD:-build-bench}"
runs="${QOR_BENCH_RUNS:-5}"
records=10000
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQOR_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" --target qor-cli bench-loopback bench-envelope >/dev/null
bin="$(pwd)/$build/qor-cli"
server="$(pwd)/$build/bench/bench-loopback"
generator="$(pwd)/$build/bench/bench-envelope"

tmp="$(mktemp -d)"
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  rm -rf "$tmp"
}
trap cleanup EXIT
"$generator" generate-parts "$tmp/answer.json" "$records"
size=$(stat -c %s "$tmp/answer.json")
"$server" "$tmp/port" "$tmp/answer.json" &
pids+=($!)
source "$here/bench/signed_in_home.sh"

url="http://127.0.0.1:$port/partV2/category/listData"
curl="curl -s -X POST -H 'Content-Type: application/json' -H 'token: bench-token' --data '{}' $url"
qor="$bin part search --page-size $records --format-data"
cat >"$tmp/view.jq" <<'JQ'
def text: if . == null then "" else tostring end;
def cents2: tostring | if length < 2 then "0" + . else . end;
def price: if . == null then ""
  elif type == "number" or (type == "string" and (tonumber? // null) != null) then
    (tonumber * 100 | round) as $c | "\($c / 100 | floor).\($c % 100 | cents2)"
  else text end;
def time: if . == null then "" else (. / 1000 | floor | strflocaltime("%Y-%m-%d %H:%M:%S")) end;
.list | map({
  serialNumber: (.serialNumber | text), name: (.name | text), type: (.type | text),
  standard: (.standard | text), unit: (.unit | text),
  salePrice: (.salePrice | price), costPrice: (.costPrice | price),
  enable: (if (.enable | text) == "1" then "启用" else "停用" end),
  createTime: (.createTime | time)})
JQ

# Both sides show the same rows before anything is timed.
eval "$curl" | jq -c -f "$tmp/view.jq" >"$tmp/want"
$qor -o json | jq -c '[.rows[]]' >"$tmp/got"
cmp -s "$tmp/want" "$tmp/got" || {
  echo "qor-cli and jq disagree on the rows:" >&2
  diff <(jq '.[0]' "$tmp/want") <(jq '.[0]' "$tmp/got") >&2 || true
  exit 1
}

names=("qor-cli --format-data -o json" "qor-cli --format-data -o table" "curl | jq (view)")
cmds=("$qor -o json" "$qor -o table" "$curl | jq -c -f $tmp/view.jq")
args=()
for i in "${!names[@]}"; do args+=(-n "${names[$i]}" "${cmds[$i]}"); done
hyperfine --warmup 1 --runs "$runs" --style basic --export-json "$tmp/times.json" "${args[@]}" \
  >/dev/null
for i in 0 1; do
  kb=$( (/usr/bin/time -f %M sh -c "${cmds[$i]} >/dev/null") 2>&1 | tail -n 1)
  printf '%s\t%s\n' "${names[$i]}" "$kb"
done >"$tmp/peak.tsv"
kb=$( (eval "$curl" | /usr/bin/time -f %M jq -c -f "$tmp/view.jq" >/dev/null) 2>&1 | tail -n 1)
printf '%s\t%s\n' "${names[2]}" "$kb" >>"$tmp/peak.tsv"

python3 - "$tmp/times.json" "$tmp/peak.tsv" "$size" "$records" <<'PY'
import json, sys
times = {r["command"]: r for r in json.load(open(sys.argv[1]))["results"]}
peak = dict(line.rstrip("\n").split("\t") for line in open(sys.argv[2]))
size, records = int(sys.argv[3]), sys.argv[4]
jq = times["curl | jq (view)"]
print(f"answer: {size / 1e6:.1f} MB ({size // 1024} KB, {records} spare parts), "
      f"{len(jq['times'])} runs each")
print(f"{'command':<34}{'wall ms':>9}{'cpu ms':>9}{'jq/x':>7}{'peak KB':>9}{'x answer':>10}")
for name, r in times.items():
    cpu = (r["user"] + r["system"]) * 1e3
    kb = int(peak[name])
    note = ""
    if name.startswith("qor-cli"):
        speed = jq["mean"] / r["mean"] >= 5
        memory = kb * 1024 <= 3 * size
        note = f"  speed {'ok' if speed else 'MISSED'}, memory {'ok' if memory else 'MISSED'}"
    print(f"{name:<34}{r['mean'] * 1e3:>9.0f}{cpu:>9.0f}{jq['mean'] / r['mean']:>7.2f}"
          f"{kb:>9}{kb * 1024 / size:>10.2f}{note}")
PY
