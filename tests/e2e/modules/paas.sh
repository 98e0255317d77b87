# shellcheck shell=bash
# --- low-code forms: find a form, search its contents formatted, read one, start its flow, log

run paas app forms --name 巡检 -o raw
expect_status "paas app forms" 0
form_tpl=$(printf '%s' "$out" | jq -r '.[0].bizId')
form_app=$(printf '%s' "$out" | jq -r '.[0].appId')
[ -n "$form_tpl" ] && [ "$form_tpl" != "null" ] && ok "paas app forms finds the inspection form" || bad "paas app forms finds the inspection form" "$out"

run paas form search --template-biz-id "$form_tpl" -o table
expect_status "paas form search in a table" 0
expect_in "paas form search shows the system columns" "$out" "| 内容ID"
expect_in "paas form search shows the template's fields" "$out" "设备名称"

run paas form search --template-biz-id "$form_tpl" --page-size 3 --fields bizId,field_device,field_items -o raw
expect_status "paas form search with fields" 0
[ "$(printf '%s' "$out" | jq '.rows | length')" = "3" ] && ok "paas form search gives one page of three" || bad "paas form search gives one page of three" "$out"
content=$(printf '%s' "$out" | jq -r '.rows[0].bizId')
expect_in "paas form search renders the sub-form rows" "$out" '项目: '
sent=$(admin "$url/__sandbox/journal" | jq -c '[.requests[] | select(.path | endswith("/searchList"))] | last')
[ "$(printf '%s' "$sent" | jq -r '.body | if type == "string" then fromjson else . end | [.templateBizId, (.pageNum | tostring), (.pageSize | tostring), (.restoreFormValueFromEs | tostring)] | join("|")')" = "$form_tpl|1|3|true" ] && ok "paas form search sends the quick-flag body" || bad "paas form search sends the quick-flag body" "$sent"

run paas form search --template-biz-id "$form_tpl" --all --fields bizId -o raw
expect_status "paas form search --all" 0
[ "$(printf '%s' "$out" | jq '(.rows | length) == .page.totalElements and .page.totalPages == 1')" = "true" ] && ok "paas form search --all merges every page" || bad "paas form search --all merges every page" "$(printf '%s' "$out" | head -c 300)"

# The purchase form carries one field of each remaining form type: every one of them renders.
run paas app forms --name 采购 -o raw
buy_tpl=$(printf '%s' "$out" | jq -r '.[0].bizId')
rich=field_kinds,field_settle,field_sum,field_detail,field_quote,field_product,field_site,field_zone
rich=$rich,field_region,field_customer,field_store,field_express,field_code,field_source
rich=$rich,field_task,field_tags,field_pay
run paas form search --template-biz-id "$buy_tpl" --page-size 5 --fields "$rich" -o raw
expect_status "paas form search of the purchase form" 0
empty=$(printf '%s' "$out" | jq -c '[.rows[] | to_entries[] | select(.value == "") | .key] | unique')
[ "$(printf '%s' "$out" | jq '.rows | length')" -gt 0 ] && [ "$empty" = "[]" ] && ok "every form type of the purchase form renders" || bad "every form type of the purchase form renders" "$empty $(printf '%s' "$out" | head -c 600)"

run paas form get --content-biz-id "$content" --format-data --fields bizId,field_device,createTime -o raw
expect_status "paas form get --format-data" 0
[ "$(printf '%s' "$out" | jq -r '.row.bizId')" = "$content" ] && ok "paas form get formats the record" || bad "paas form get formats the record" "$out"

run paas flow start --app-id "$form_app" --form-content-id "$content" --form-template-id "$form_tpl"
expect_status "paas flow start without confirmation" 1
expect_in "paas flow start asks for confirmation" "$err" "write paas commands require --confirm-write or --dry-run"
before=$(journal_count /api/paas/outside/pc/processor/start)
run paas flow start --app-id "$form_app" --form-content-id "$content" --form-template-id "$form_tpl" --dry-run -o raw
expect_status "paas flow start --dry-run" 0
[ "$(journal_count /api/paas/outside/pc/processor/start)" = "$before" ] && ok "a dry run sends nothing" || bad "a dry run sends nothing" "$out"
run paas flow start --app-id "$form_app" --form-content-id "$content" --form-template-id "$form_tpl" --confirm-write -o raw
expect_status "paas flow start confirmed" 0
expect_in "paas flow start answers the instance" "$out" '"started":true'

run paas flow log --content-biz-id "$content" -o raw
expect_status "paas flow log" 0
expect_in "paas flow log lists the nodes" "$out" '"nodeName"'

run paas template delete --template-biz-id "$form_tpl" --confirm-write
expect_status "paas template delete with --confirm-write only" 1
expect_in "paas template delete wants --yes" "$err" "destructive paas commands require --yes or --dry-run"
