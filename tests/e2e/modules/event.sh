# shellcheck shell=bash
# --- service events: search, detail, types and fields, create and update

event_raw() { "$cli" event detail --id "$1" -o raw 2>/dev/null | jq -c '.event'; }

run event search -o raw
expect_status "event search" 0
[ "$(printf '%s' "$out" | jq '.list | length')" = "10" ] && ok "event search gives one page of ten" || bad "event search gives one page of ten" "$(printf '%s' "$out" | head -c 300)"
event_total=$(printf '%s' "$out" | jq '.total')
sent=$(admin "$url/__sandbox/journal" | jq -c '[.requests[] | select(.path == "/event/list/page")] | last')
[ "$(printf '%s' "$sent" | jq -r '[(.body | if type == "string" then fromjson else . end | .pageNum, .pageSize | tostring), .query.isOrderList[0]] | join("|")')" = "1|10|false" ] && ok "event search pages by pageNum with the order-list query" || bad "event search pages by pageNum with the order-list query" "$sent"

run event search --all -o raw
expect_status "event search --all" 0
expect_in "event search --all reports its progress" "$err" '"op_id":"fetch-all-events"'
expect_in "event search --all ends with the done line" "$err" '"done":true'
all_events="$out"
[ "$(printf '%s' "$all_events" | jq '.list | length')" = "$event_total" ] && ok "event search --all gathers every event" || bad "event search --all gathers every event" "$(printf '%s' "$all_events" | head -c 300)"

run event search --format-data --fields eventNo,state,address,taskNo -o table
expect_status "event search in a table" 0
expect_in "event search shows the labelled columns" "$out" "| 事件编号"
expect_in "event search shows the related work orders column" "$out" "关联工单"

run event type list --format-data -o raw
expect_status "event type list --format-data" 0
repair_type=$(printf '%s' "$out" | jq -r '[.[] | select(.name == "报修事件")][0].id')
[ -n "$repair_type" ] && [ "$repair_type" != "null" ] && ok "the event types are listed" || bad "the event types are listed" "$out"
run event field list --type-id "$repair_type" -o raw
expect_in "event field list gives the type's fields" "$out" 'field_event_channel'
run event field list --type-id "$repair_type" --table-name event_receipt -o raw
expect_in "event field list gives the receipt form's fields" "$out" 'field_event_result'

# Create: unassigned, then with an executor whose assignment needs approval.
run event create submit --template-id "$repair_type" --template-name 报修事件 --level high --customer-name e2e客户 --linkman-phone 13800000000 --district 浦东新区 --plan-start-time 1717207200000 -o raw
expect_status "event create" 0
expect_in "event create reports the new id" "$err" "✓ Event created (id="
new_event=$(printf '%s' "$out" | jq -r '.data.eventId')
created=$(event_raw "$new_event")
[ "$(printf '%s' "$created" | jq -r '[.cusName, .attribute.level, .cusAddress.dist, (.planStartTime | tostring)] | join("|")')" = "e2e客户|high|浦东新区|1717207200000" ] && ok "the event holds what was sent" || bad "the event holds what was sent" "$created"
run event detail --id "$new_event" --format-data --fields eventNo,state,cusName,address -o json
expect_status "event detail --format-data" 0
[ "$(printf '%s' "$out" | jq -r '.row.state + "|" + .row.cusName + "|" + .row.address')" = "待分配|e2e客户|浦东新区" ] && ok "event detail shows the readable values" || bad "event detail shows the readable values" "$out"

some_executor=$(printf '%s' "$all_events" | jq -r '[.list[] | .executorId // empty][0]')
approver="${some_executor%???}008"
run event create submit --template-id "$repair_type" --template-name 报修事件 --executor-id "$approver" -o raw
expect_status "event create with an assignment awaiting approval ends without error" 0
expect_in "event create reports the pending assignment" "$err" ", but assignment did not complete: needwait"
run event create submit --template-id 00000000-0000-4000-8000-000000000000 --template-name x -o raw
expect_status "event create of an unknown type fails" 1
expect_in "event create reports the service's message" "$err" "Error: event creation failed: "

# Update: a stored numeric customer id goes back as its text, the rest stays.
legacy=$(printf '%s' "$all_events" | jq -c '[.list[] | select((.cusId | type) == "number" and .inApprove == 0)][0]')
legacy_id=$(printf '%s' "$legacy" | jq -r '.id')
if [ -n "$legacy_id" ] && [ "$legacy_id" != "null" ]; then
  run event update submit --event-id "$legacy_id" --linkman-name 新联系人 -o raw
  expect_status "event update" 0
  expect_in "event update fetches first" "$err" "⏳ Fetching current event state..."
  expect_in "event update reports the update" "$err" "✓ Event updated (id=$legacy_id)"
  printf '%s' "$out" | jq -e true >/dev/null && ok "event update -o raw prints only the answer" || bad "event update -o raw prints only the answer" "$out"
  after=$(event_raw "$legacy_id")
  want=$(printf '%s' "$legacy" | jq -r '[(.cusId | tostring), .cusName, "新联系人", .lmPhone, (.planStartTime | tostring), (.products | length | tostring), .cusAddress.city] | join("|")')
  got=$(printf '%s' "$after" | jq -r '[(.cusId | tostring), .cusName, .lmName, .lmPhone, (.planStartTime | tostring), (.products | length | tostring), .cusAddress.city] | join("|")')
  [ "$got" = "$want" ] && ok "event update keeps every stored field, a numeric customer id included" || bad "event update keeps every stored field, a numeric customer id included" "want $want
got  $got"
else
  bad "the stand-in holds an event with a numeric customer id" "$(printf '%s' "$all_events" | head -c 300)"
fi

updates=$(journal_count /event/update)
in_approval=$(printf '%s' "$all_events" | jq -r '[.list[] | select(.inApprove == 1) | .id][0] // empty')
if [ -n "$in_approval" ]; then
  run event update submit --event-id "$in_approval" --level low -o raw
  expect_status "event update of an event in approval fails" 1
  expect_in "event update names the approval" "$err" "审批中事件无法修改"
fi
run event update submit --event-id 00000000-0000-4000-8000-000000000000 --level low -o raw
expect_status "event update of an unknown event fails" 1
expect_in "event update reports the failed fetch" "$err" "Error: fetch event for edit: "
run event update submit --event-id "$new_event" --plan-start-time tomorrow -o raw
expect_status "event update with a plan time that is no epoch number fails" 1
[ "$(journal_count /event/update)" = "$updates" ] && ok "a refused update sends nothing" || bad "a refused update sends nothing"
