#!/usr/bin/env bash
# The spare-part search view end to end, side by side in one run, against a loopback server that
# holds 10,000 spare parts in one answer: `qor-cli part search --page-size 10000 --format-data`
# in -o json and -o table, against curl | jq doing the comparable mapping of the raw answer (the
# 9 default columns: texts, prices with two decimals from numbers and numeric text, the enable
# state, epoch milliseconds as local time).
# Targets: at least 5x faster than curl | jq; peak memory at most 3x the answer's size.
# Usage: bench/part_search.sh   (QOR_BENCH_BUILD, QOR_BENCH_RUNS: see bench/view_bench.sh)
source "$(dirname "$0")/view_bench.sh"
records=10000
"$generator" generate-parts "$tmp/answer.json" "$records"
"$generator" generate-parts "$tmp/small.json" 50
serve_answer small "$tmp/small.json"
small_port="$served_port"
serve_answer big "$tmp/answer.json"
cp "$tmp/big.port" "$tmp/port"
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

same_rows "$qor" "$curl" "jq -c -f $tmp/view.jq"
time_views "$qor" "$curl" "jq -c -f $tmp/view.jq" "http://127.0.0.1:$small_port"
report_views "$tmp/answer.json" "$records spare parts"
