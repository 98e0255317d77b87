#!/usr/bin/env bash
# The work-order search view end to end, side by side in one run, against a loopback server that
# holds 10,000 work orders in one answer: `qor-cli task search --page-size 10000 --format-data`
# in -o json and -o table, against curl | jq doing the comparable mapping of the raw answer (the
# 16 default columns, state labels, epoch milliseconds as local time, product names joined,
# markup stripped). Then `task search --all` over 10 pages, with the connections the server
# accepted.
# Targets: at least 5x faster than curl | jq; peak memory at most 3x the answer's size; --all
# over one connection.
# Usage: bench/task_search.sh   (QOR_BENCH_BUILD, QOR_BENCH_RUNS: see bench/view_bench.sh)
source "$(dirname "$0")/view_bench.sh"
records=10000
"$generator" generate-tasks "$tmp/answer.json" "$records"
# The small answer: 10 pages of 50 for --all, and what any run costs before the answer.
"$generator" generate-tasks "$tmp/page.json" 50
sed -i 's/"totalElements":50,/"totalElements":500,/' "$tmp/page.json"
serve_answer page "$tmp/page.json"
page_port="$served_port"
serve_answer big "$tmp/answer.json"
cp "$tmp/big.port" "$tmp/port"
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

same_rows "$qor" "$curl" "jq -c -f $tmp/view.jq"
time_views "$qor" "$curl" "jq -c -f $tmp/view.jq" "http://127.0.0.1:$page_port"
report_views "$tmp/answer.json" "$records work orders"

# --all over 10 pages of 50, from a server of its own: one connection for every page.
serve_answer all "$tmp/page.json"
all_port="$served_port"
QOR_CLI_API_BASE_URL="http://127.0.0.1:$all_port" "$bin" task search --all -o raw \
  >"$tmp/all.json" 2>"$tmp/all.err"
pages=$(grep -c '"done":false' "$tmp/all.err")
items=$(jq '.content | length' "$tmp/all.json")
connections=$(curl -s "http://127.0.0.1:$all_port/__connections")
verdict=MISSED
[ "$connections" -eq 1 ] && verdict=ok
echo "--all: $pages pages, $items work orders, $connections connection(s) accepted  $verdict"
