#!/usr/bin/env bash
# The warehouse material search view end to end, side by side in one run, against a loopback
# server that holds 10,000 materials in one answer: `qor-cli warehouse material search
# --page-size 10000 --format-data` in -o json and -o table (the warehouse methods come from the
# example spec directory), against curl | jq doing the comparable mapping of the raw answer (the
# 9 default columns: texts, the enable state, prices with two decimals, epoch milliseconds as
# local time).
# Targets: at least 5x faster than curl | jq; peak memory at most 3x the answer's size.
# Usage: bench/material_search.sh   (QOR_BENCH_BUILD, QOR_BENCH_RUNS: see bench/view_bench.sh)
source "$(dirname "$0")/view_bench.sh"
records=10000
"$generator" generate-materials "$tmp/answer.json" "$records"
"$generator" generate-materials "$tmp/small.json" 50
serve_answer small "$tmp/small.json"
small_port="$served_port"
serve_answer big "$tmp/answer.json"
cp "$tmp/big.port" "$tmp/port"
source "$here/bench/signed_in_home.sh"
ln -s "$here/examples/specs" specs

url="http://127.0.0.1:$port/api/cloud-warehouse/material/list"
curl="curl -s -X POST -H 'Content-Type: application/json' -H 'token: bench-token' --data '{}' $url"
qor="$bin warehouse material search --page-size $records --format-data"
cat >"$tmp/view.jq" <<'JQ'
def text: if . == null then "" else tostring end;
def cents2: tostring | if length < 2 then "0" + . else . end;
def price: if . == null then "" else
  (tonumber * 100 | round) as $c | "\($c / 100 | floor).\($c % 100 | cents2)" end;
def time: if . == null then "" else (. / 1000 | floor | strflocaltime("%Y-%m-%d %H:%M:%S")) end;
.result.list | map({
  sn: (.sn | text), name: (.name | text), property: (.property | text), unit: (.unit | text),
  materialStatus: (if .materialStatus == true then "启用" else "停用" end),
  salePrice: (.salePrice | price), costPrice: (.costPrice | price),
  createUserName: (.createUserName | text), createTime: (.createTime | time)})
JQ

same_rows "$qor" "$curl" "jq -c -f $tmp/view.jq"
time_views "$qor" "$curl" "jq -c -f $tmp/view.jq" "http://127.0.0.1:$small_port"
report_views "$tmp/answer.json" "$records materials"
