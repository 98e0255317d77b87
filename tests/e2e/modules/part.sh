# Spare parts: the catalogue, warehouse stock and the personal stores, all read-only.
# shellcheck shell=bash

last_request() { # path: the journal's last request to path, compact
  admin "$url/__sandbox/journal" | jq -c --arg p "$1" '[.requests[] | select(.path == $p)] | last'
}

admin -X DELETE "$url/__sandbox/journal" >/dev/null
run part search -o raw
expect_status "part search" 0
expect_in "part search lists spare parts" "$out" '"serialNumber"'
body=$(last_request /partV2/category/listData | jq -c '.body | fromjson')
[ "$body" = '{"pageNum":1,"pageSize":10}' ] && ok "part search sends page 1 of 10" || bad "part search sends page 1 of 10" "$body"

run part search --enable 1 --format-data -o table
expect_status "part search formatted" 0
expect_in "part search table has the catalogue labels" "$out" "| 编号"
expect_in "part search table shows the enable state" "$out" "| 启用 "

# Ids above 2^53 come back exact: read them from the formatted view, where they are text.
part_id=$("$cli" part search --format-data --fields id -o raw 2>/dev/null | jq -r '.rows[0].id')
[ -n "$part_id" ] && ok "a spare-part id" || bad "a spare-part id"
run part detail --id "$part_id" -o raw
expect_status "part detail" 0
expect_in "part detail keeps the id exact" "$out" "\"id\":$part_id"
run part detail --id "$part_id" --format-data --fields serialNumber,name -o raw
keys=$(printf '%s' "$out" | jq -c '.row | keys')
[ "$keys" = '["name","serialNumber"]' ] && ok "part detail --fields limits the row" || bad "part detail --fields limits the row" "$out"
run part detail
expect_status "part detail without --id" 1
expect_in "part detail names the missing flag" "$err" "Error: --id is required"

run part field list -o raw
expect_status "part field list" 0
expect_in "part field list gives definitions" "$out" '"fieldName"'

admin -X DELETE "$url/__sandbox/journal" >/dev/null
run part stock search --missing --repertory-type "备件库,区域库" --format-data -o json
expect_status "part stock search --missing" 0
expect_in "stock below its safety line shows 不足" "$out" "不足"
body=$(last_request /partV2/repertory/list | jq -c '.body | fromjson | [.isMissingPart, .repertoryTypeList]')
[ "$body" = '[1,["备件库","区域库"]]' ] && ok "stock search sends the missing flag and categories" || bad "stock search sends the missing flag and categories" "$body"
run part stock distribution --id "$part_id" -o raw
expect_status "part stock distribution" 0
expect_in "distribution lists warehouses" "$out" '"repertoryList"'
[ "$(journal_count "/partV2/category/stock/$part_id")" = "1" ] && ok "distribution puts the id in the path" || bad "distribution puts the id in the path"

run part personal users --page-size 3 -o raw
expect_status "part personal users" 0
user_id=$(printf '%s' "$out" | jq -r '.[0].userId')
[ "$(printf '%s' "$out" | jq 'length')" = "3" ] && ok "users honours --page-size" || bad "users honours --page-size" "$out"

run part personal search --user-id "$user_id" --format-data -o raw
expect_status "part personal search" 0
expect_in "personal search carries the store's sums" "$out" '"sparepartNumTotal"'
run part personal search --all -o raw
expect_status "part personal search --all" 0
n=$(printf '%s' "$out" | jq '.list | length')
total=$(printf '%s' "$out" | jq '.total')
[ "$n" = "$total" ] && [ "$(printf '%s' "$out" | jq '.pageSize')" = "$n" ] && ok "--all gathers every holding into one page" || bad "--all gathers every holding into one page" "$n $total"
expect_in "--all reports its progress" "$err" '"op_id":"fetch-all-personal-holdings"'

admin -X DELETE "$url/__sandbox/journal" >/dev/null
run part personal stock-record --item 申领到个人,备件退回 -o table
expect_status "part personal stock-record" 0
expect_in "stock-record table shows record types" "$out" "记录类型"
items=$(last_request /partV2/repertory/person/stockRecord | jq -c '.query.item')
[ "$items" = '["申领到个人","备件退回"]' ] && ok "stock-record sends item once per type" || bad "stock-record sends item once per type" "$items"
run part personal stock-record --all --page-size 3 -o raw
expect_status "part personal stock-record --all" 0
pages=$(admin "$url/__sandbox/journal" | jq '[.requests[] | select(.path == "/partV2/repertory/person/stockRecord" and .query.pageSize == ["50"])] | length')
[ "$pages" -ge 1 ] && ok "stock-record --all pages 50 at a time through the query" || bad "stock-record --all pages 50 at a time through the query" "$pages"

run part personal use-record --user-id "$user_id" --format-data -o json
expect_status "part personal use-record" 0
expect_in "use-record shows the work order" "$out" '"taskNo"'

run part personal holding --user-id "$user_id" --sparepart-ids "$part_id" -o raw
expect_status "part personal holding" 0
expect_in "holding answers per spare part" "$out" '"num"'
admin -X DELETE "$url/__sandbox/journal" >/dev/null
run part personal holding --sparepart-ids "$part_id"
expect_status "holding without --user-id" 1
expect_in "holding names the missing flag" "$err" "Error: --user-id is required"
[ "$(journal_count /partV2/repertory/person/getListByUserAndSparepartIds)" = "0" ] && ok "holding without --user-id sends nothing" || bad "holding without --user-id sends nothing"

# A malformed answer: one error line, exit 1, nothing on standard output.
admin -X POST -d '{"path":"/partV2/category/listData","body":"malformed","count":1}' "$url/__sandbox/faults" >/dev/null
run part search --format-data
expect_status "part search on a malformed answer exits 1" 1
[ -z "$out" ] && [ "$(printf '%s\n' "$err" | wc -l)" = "1" ] && ok "a malformed answer gives one error line" || bad "a malformed answer gives one error line" "$out
$err"
