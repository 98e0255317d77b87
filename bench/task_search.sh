#!/usr/bin/env bash
# The work-order search view end to end, side by side in one run, against a loopback server that
# holds 10,000 work orders in one answer: `qor-cli task search --page-size 10000 --format-data`
# in -o json and -o table, against curl | jq doing the comparable mapping of the raw answer (the
# 16 default columns, state labels, epoch milliseconds as local time, product names joined,
# markup stripped). Then `task search --all` over 10 pages, with the connections the server
# accepted.
# Targets: at least 5x faster than curl | jq; peak memory at most 3x the answer's size; --all
# over one connection.
# Usage: bench/task_search.sh   (QOR_BENCH_BUILD: build directory, default build-bench;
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
"$generator" generate-tasks "$tmp/answer.json" "$records"
size=$(stat -c %s "$tmp/answer.json")
"$server" "$tmp/port" "$tmp/answer.json" &
pids+=($!)
source "$here/bench/signed_in_home.sh"

url="http://127.0.0.1:$port/api/elasticsearch/outside/es/task/search"
curl="curl -s -X POST -H 'Content-Type: application/json' -H 'token: bench-token' --data '{}' $url"
qor="$bin task search --page-size $records --format-data"
cat >"$tmp/view.jq" <<'JQ'
def statelabel: {"created":"待指派","allocated":"已指派","taskPool":"工单池","accepted":"已接受",
  "processing":"进行中","finished":"已完成","refused":"已拒绝","costed":"已结算","closed":"已关闭",
  "offed":"已取消","paused":"暂停中","unfinished":"未完成","exception":"异常工单","draft":"草稿"}[.] // .;
def time: if . == null then "" else (. / 1000 | floor | strflocaltime("%Y-%m-%d %H:%M:%S")) end;
def person: if type == "object" then (.displayName // .name // "") else "" end;
.result.content | map({
  taskNo, templateName,
  state: (if .isPaused == 1 then "暂停中" else (.state | statelabel) end),
  customer: (.customerEntity.name // ""), tlmName: (.linkMan.name // ""),
  tlmPhone: (.linkMan.phone // ""),
  taddress: (.taddress | if type == "object" then (.address // "") else (. // "") end),
  product: ([.products[]?.name] | join(",")),
  description: (.description // "" | gsub("<[^>]*>"; "") | gsub("&nbsp;"; " ")),
  serviceType, serviceContent,
  createUserName: (.createUser | person), executorName: (.executorUser | person),
  createTime: (.createTime | time), updateTime: (.updateTime | time), source})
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

# --all over 10 pages of 50: one connection for every page.
"$generator" generate-tasks "$tmp/page.json" 50
sed -i 's/"totalElements":50,/"totalElements":500,/' "$tmp/page.json"
"$server" "$tmp/port2" "$tmp/page.json" &
pids+=($!)
for _ in $(seq 200); do [ -s "$tmp/port2" ] && break; sleep 0.05; done
port2="$(cat "$tmp/port2")"
QOR_CLI_API_BASE_URL="http://127.0.0.1:$port2" "$bin" task search --all -o raw >"$tmp/all.json" \
  2>"$tmp/all.err"
pages=$(grep -c '"done":false' "$tmp/all.err")
items=$(jq '.content | length' "$tmp/all.json")
connections=$(curl -s "http://127.0.0.1:$port2/__connections")
# The same view of a 50-order answer: what any run costs before the answer (the program and the
# network libraries it loads), so that the answer's own share can be told apart.
for i in 0 1; do
  kb=$( (QOR_CLI_API_BASE_URL="http://127.0.0.1:$port2" /usr/bin/time -f %M \
    sh -c "${cmds[$i]} >/dev/null") 2>&1 | tail -n 1)
  printf '%s\t%s\n' "${names[$i]}" "$kb"
done >"$tmp/base.tsv"

python3 - "$tmp/times.json" "$tmp/peak.tsv" "$size" "$records" "$pages" "$items" "$connections" \
  "$tmp/base.tsv" <<'PY'
import json, sys
times = {r["command"]: r for r in json.load(open(sys.argv[1]))["results"]}
peak = dict(line.rstrip("\n").split("\t") for line in open(sys.argv[2]))
base = dict(line.rstrip("\n").split("\t") for line in open(sys.argv[8]))
size, records = int(sys.argv[3]), sys.argv[4]
pages, items, connections = sys.argv[5], sys.argv[6], int(sys.argv[7])
jq = times["curl | jq (view)"]
print(f"answer: {size / 1e6:.1f} MB ({records} work orders), {len(jq['times'])} runs each")
print(f"{'command':<34}{'wall ms':>9}{'cpu ms':>9}{'jq/x':>7}{'peak MB':>9}{'x answer':>10}"
      f"{'base MB':>9}{'above base x':>14}")
for name, r in times.items():
    cpu = (r["user"] + r["system"]) * 1e3
    kb = int(peak[name])
    note, extra = "", ""
    if name.startswith("qor-cli"):
        b = int(base[name])
        speed = jq["mean"] / r["mean"] >= 5
        memory = kb * 1024 <= 3 * size
        above = (kb - b) * 1024 <= 3 * size
        extra = f"{b / 1024:>9.0f}{(kb - b) * 1024 / size:>14.2f}"
        note = (f"  speed {'ok' if speed else 'MISSED'}, memory {'ok' if memory else 'MISSED'}"
                f" (above base {'ok' if above else 'MISSED'})")
    print(f"{name:<34}{r['mean'] * 1e3:>9.0f}{cpu:>9.0f}{jq['mean'] / r['mean']:>7.2f}"
          f"{kb / 1024:>9.0f}{kb * 1024 / size:>10.2f}{extra:<23}{note}")
verdict = "ok" if connections == 1 else "MISSED"
print(f"--all: {pages} pages, {items} work orders, {connections} connection(s) accepted  {verdict}")
PY
