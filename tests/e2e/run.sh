#!/usr/bin/env bash
# End-to-end checks: qor-cli run as a process against qor-sandbox, with its own HOME,
# configuration and base URL and the file credential backend.
# Usage: run.sh path/to/qor-cli path/to/qor-sandbox
set -uo pipefail
cli="$1"
sandbox="$2"
work=$(mktemp -d)
pid=""
cleanup() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

"$sandbox" --port 0 >"$work/sandbox.out" 2>"$work/sandbox.err" &
pid=$!
for _ in $(seq 1 600); do [ -s "$work/sandbox.out" ] && break; sleep 0.05; done
url=$(head -n 1 "$work/sandbox.out")
[ -n "$url" ] || { echo "sandbox did not start"; cat "$work/sandbox.err"; exit 1; }

export HOME="$work/home" QOR_CLI_CONFIG="$work/home/.config/qor-cli/config.json"
export QOR_CLI_API_BASE_URL="$url" QOR_CLI_CREDENTIAL_BACKEND=file
unset QOR_CLI_EXECLOG_DISABLE QOR_CLI_CREDENTIAL_FILE
mkdir -p "$HOME"

passed=0
failed=0
ok() { passed=$((passed + 1)); echo "ok   $1"; }
bad() { failed=$((failed + 1)); echo "FAIL $1"; [ -n "${2:-}" ] && printf '%s\n' "$2" | sed 's/^/     /'; }
# run <args...>: runs qor-cli, leaving $out, $err and $status.
run() {
  "$cli" "$@" >"$work/out" 2>"$work/err"
  status=$?
  out=$(cat "$work/out")
  err=$(cat "$work/err")
}
expect_status() { # name want
  if [ "$status" -eq "$2" ]; then ok "$1"; else bad "$1 (status $status, want $2)" "$out
$err"; fi
}
expect_in() { # name haystack needle
  if [[ "$2" == *"$3"* ]]; then ok "$1"; else bad "$1 (missing: $3)" "$2"; fi
}
admin() { curl -fsS "$@"; }
journal_count() { # path
  admin "$url/__sandbox/journal" | jq --arg p "$1" '[.requests[] | select(.path == $p)] | length'
}
# The credentials file of the file backend, beside the configuration.
credentials="$(dirname "$QOR_CLI_CONFIG")/credentials.json"
token_ref() { jq -r '.profiles.default.token_ref // empty' "$QOR_CLI_CONFIG" 2>/dev/null; }
stored_token() { # ref
  jq -r --arg r "$1" '.entries[$r].token // empty' "$credentials" 2>/dev/null
}
report_count() { admin "$url/__sandbox/execlog" | jq '.reports | length'; }
# wait_reports n: waits until the sandbox has received n execution reports (at most 30 s).
wait_reports() {
  for _ in $(seq 1 600); do
    [ "$(report_count)" -ge "$1" ] && return 0
    sleep 0.05
  done
  return 1
}

# --- sign in through an authorization session, approved through the admin interface
"$cli" auth login --no-browser >"$work/login.out" 2>"$work/login.err" &
login=$!
for _ in $(seq 1 300); do
  admin -X POST -d '{}' "$url/__sandbox/sessions/latest/approve" >/dev/null 2>&1 && break
  sleep 0.1
done
wait "$login"
status=$?
out=$(cat "$work/login.out")
err=$(cat "$work/login.err")
expect_status "auth login through an approved session" 0
ref=$(token_ref)
[ -n "$ref" ] && ok "config file records the token reference" || bad "config file records the token reference" "$(cat "$QOR_CLI_CONFIG" 2>/dev/null)"
token=$(stored_token "$ref")
[ -n "$token" ] && ok "credential store holds the token under that reference" || bad "credential store holds the token under that reference" "$(cat "$credentials" 2>/dev/null)"
if [ -n "$token" ] && ! grep -qF "$token" "$QOR_CLI_CONFIG"; then ok "config file holds no token"; else bad "config file holds no token"; fi

run config
expect_status "config" 0

run service catalog -o raw
expect_status "service catalog" 0
expect_in "service catalog lists methods" "$out" '"http_method"'

run service call task task-query search --data '{"page":1,"pageSize":2}'
expect_status "service call of a read method" 0
expect_in "service call prints the payload" "$out" 'content'

run service customer customer-query search-list --data '{"pageNum":1,"pageSize":2}'
expect_status "generated command of a read method" 0

admin -X DELETE "$url/__sandbox/journal" >/dev/null
run service customer customer-mutation create --data '{"name":"e2e"}'
expect_status "write method without --confirm-write is refused" 1
[ "$(journal_count /customer/create)" = "0" ] && ok "refused write sends nothing" || bad "refused write sends nothing"
run service customer customer-mutation create --data '{"name":"e2e"}' --confirm-write
expect_status "write method with --confirm-write" 0
[ "$(journal_count /customer/create)" = "1" ] && ok "confirmed write is sent once" || bad "confirmed write is sent once"

run api call --service task --method POST --path /api/elasticsearch/outside/es/task/search --data '{}'
expect_status "api call" 0

# --- injected faults
admin -X POST -d '{"path":"/api/elasticsearch/outside/es/task/search","status":500,"count":1}' "$url/__sandbox/faults" >/dev/null
run api call --service task --method POST --path /api/elasticsearch/outside/es/task/search --data '{}'
expect_status "injected 500 exits 1" 1
expect_in "injected 500 is reported" "$err" "Error: "
admin -X POST -d '{"path":"/api/elasticsearch/outside/es/task/search","body":"malformed","count":1}' "$url/__sandbox/faults" >/dev/null
run api call --service task --method POST --path /api/elasticsearch/outside/es/task/search --data '{}'
expect_status "malformed answer exits 1" 1
[ "$(printf '%s\n' "$err" | wc -l)" = "1" ] && ok "malformed answer gives one error line" || bad "malformed answer gives one error line" "$err"

# --- work orders: create, update and allot through the task commands
task_detail() { "$cli" task task-detail --id "$1" -o raw 2>/dev/null | jq -c '.initJson.task'; }
types=$("$cli" service call task task-query type-list -o raw 2>/dev/null)
install_type=$(printf '%s' "$types" | jq -r '.writeList[] | select(.name == "安装工单") | .id')
upkeep_type=$(printf '%s' "$types" | jq -r '.writeList[] | select(.name == "保养工单") | .id')
off_type=$(printf '%s' "$types" | jq -r '.notEnableList[0].id // empty')
[ -n "$install_type" ] && [ -n "$upkeep_type" ] && ok "the task types are listed" || bad "the task types are listed" "$types"

admin -X DELETE "$url/__sandbox/journal" >/dev/null
run task create submit --template-id "$install_type" --template-name 安装工单 --description "e2e 新装" --custom-fields '{"field_floor":12}' --no-approve -o raw
expect_status "task create --no-approve" 0
expect_in "task create reports the creation on standard error" "$err" "✓ Task created successfully"
new_id=$(printf '%s' "$out" | jq -r '.id // empty')
[ -n "$new_id" ] && ok "task create -o raw writes only the answer on standard output" || bad "task create -o raw writes only the answer on standard output" "$out"
run task create submit --template-id "$install_type" --template-name 安装工单 --description "e2e jq" --no-approve --jq .id
expect_status "task create --jq .id" 0
jq_id="$out"
[ -n "$jq_id" ] && [ "$jq_id" != "$new_id" ] && [ "$(printf '%s\n' "$out" | wc -l)" = "1" ] && ok "task create --jq .id prints the new id alone" || bad "task create --jq .id prints the new id alone" "$out
$err"
[ "$(journal_count /api/app/outside/taskVipApprove/checkNeedVipApprove)" = "0" ] && ok "--no-approve skips the checks" || bad "--no-approve skips the checks"
created=$(task_detail "$new_id")
[ "$(printf '%s' "$created" | jq -r '.description + "|" + (.attribute.field_floor | tostring)')" = "e2e 新装|12" ] && ok "the created order is stored" || bad "the created order is stored" "$created"

run task create submit --template-id "$upkeep_type" --template-name 保养工单 -o raw
expect_status "task create of a type that needs approval ends without error" 0
expect_in "task create shows the approval notice" "$err" "⚠️  Approval required. Please check the following information:"
printf '%s' "$out" | jq -e 'type == "object"' >/dev/null && ok "the approval answer is the data on standard output" || bad "the approval answer is the data on standard output" "$out"
[ "$(journal_count /api/task/outside/pc/task/create)" = "2" ] && ok "an order needing approval is not created" || bad "an order needing approval is not created"
if [ -n "$off_type" ]; then
  run task create submit --template-id "$off_type" --template-name 巡检工单 -o raw
  expect_status "task create of a disabled type fails" 1
  expect_in "the failed check is reported" "$err" "Error: approval check failed: 工单类型未启用"
fi
vip=$("$cli" service call customer customer-query search-list --data '{"pageNum":1,"pageSize":100}' -o raw 2>/dev/null |
  jq -r '[.. | objects | select(.attribute.field_level? == "VIP") | .id][0] // empty')
if [ -n "$vip" ]; then
  run task create submit --template-id "$install_type" --template-name 安装工单 --customer-id "$vip" -o raw
  expect_status "task create for a VIP customer ends without error" 0
  expect_in "task create shows the VIP notice" "$err" "⚠️  VIP Approval required."
fi
[ "$(journal_count /api/task/outside/pc/task/create)" = "2" ] && ok "no order needing approval was created" || bad "no order needing approval was created"

run task update submit --task-id "$new_id" --description "e2e 已改" --level high -o raw
expect_status "task update" 0
expect_in "task update fetches first" "$err" "⏳ Fetching current task state..."
printf '%s' "$out" | jq -e true >/dev/null && ok "task update -o raw prints parseable JSON" || bad "task update -o raw prints parseable JSON" "$out"
updated=$(task_detail "$new_id")
[ "$(printf '%s' "$updated" | jq -r '[.description, .level, (.attribute.field_floor | tostring), .templateName] | join("|")')" = "e2e 已改|high|12|安装工单" ] && ok "task update changes the named fields and keeps the rest" || bad "task update changes the named fields and keeps the rest" "$updated"
run task update submit --task-id 00000000-0000-4000-8000-000000000000 --description x -o raw
expect_status "task update of an unknown order fails" 1
[ "$(journal_count /api/task/outside/pc/task/edit)" = "1" ] && ok "a failed fetch sends no edit" || bad "a failed fetch sends no edit"

run task alloc submit --task-id "$new_id" --search-user 008 -o raw
expect_status "task alloc to a user needing approval ends without error" 0
expect_in "task alloc shows the approval notice" "$err" "⚠️  Approval required."
[ "$(journal_count /api/task/outside/pc/task/allot)" = "0" ] && ok "an allotment needing approval is not made" || bad "an allotment needing approval is not made"
run task alloc submit --task-id "$new_id" --search-user 003 -o raw
expect_status "task alloc through the user search" 0
expect_in "task alloc lists the candidates" "$err" "📋 Search Results:"
expect_in "task alloc says which candidate it took" "$err" "ℹ️  Using first result."
expect_in "task alloc reports the allotment" "$err" "✓ Allot submitted successfully"
printf '%s' "$out" | jq -e true >/dev/null && ok "task alloc -o raw prints only the answer" || bad "task alloc -o raw prints only the answer" "$out"
allotted=$(task_detail "$new_id")
[ "$(printf '%s' "$allotted" | jq -r '.state + "|" + (.executorUser.userId | .[-3:])')" = "allocated|003" ] && ok "the order is allotted to the chosen user" || bad "the order is allotted to the chosen user" "$allotted"

# --- work orders: the readable views
run task search --format-data --page-size 5 -o json
expect_status "task search --format-data" 0
[ "$(printf '%s' "$out" | jq -r '[(.rows | length), .columns[0].label] | join("|")')" = "5|工单编号" ] && ok "task search shows five formatted rows" || bad "task search shows five formatted rows" "$out"
run task search --all -o raw
expect_status "task search --all" 0
expect_in "task search --all ends with the done line" "$err" '"done":true'
total=$("$cli" task search -o raw 2>/dev/null | jq '.totalElements')
[ "$(printf '%s' "$out" | jq '.content | length')" = "$total" ] && ok "task search --all gathers every order" || bad "task search --all gathers every order" "$(printf '%s' "$out" | head -c 300)"
run task detail --id "$new_id" --format-data -o table
expect_status "task detail in a table" 0
expect_in "task detail shows the order's description" "$out" "e2e 已改"
run task type list --format-data -o table
expect_in "task type list shows the simplified table" "$out" "LIST TYPE"
run task review search --format-data -o json
expect_status "task review search --format-data" 0
expect_in "task review search shows the review state column" "$out" '"回访状态"'
run task review init -o table
expect_in "task review init shows the tenant's switches" "$out" "租户级回访开关"
run task review dynamic --task-id "$new_id" --format-data -o json
expect_status "task review dynamic" 0
run task field list --type-id "$install_type" -o raw
expect_status "task field list" 0
expect_in "task field list gives the type's fields" "$out" '"fieldName"'
run task field common -o raw
expect_status "task field common" 0
run task review fields --format-data -o table
expect_in "task review fields shows the survey fields" "$out" "字段名"

# --- the other modules, one file each in modules/ (each sees the helpers above and a signed-in
# profile)
for section in "$(dirname "$0")"/modules/*.sh; do
  [ -e "$section" ] || continue
  # shellcheck source=/dev/null
  source "$section"
done

# --- execution log
admin -X DELETE "$url/__sandbox/execlog" >/dev/null
run version
wait_reports 1 || bad "the execution report of a run arrives"
reports=$(admin "$url/__sandbox/execlog")
expect_in "execution log records the command path" "$reports" '"command":"qor-cli version"'
expect_in "execution log records the exit code" "$reports" '"exitCode":0'
# A disabled run, then a reported one: once the second report is in, it must be the only one.
admin -X DELETE "$url/__sandbox/execlog" >/dev/null
QOR_CLI_EXECLOG_DISABLE=1 "$cli" version >/dev/null 2>&1
"$cli" version --json >/dev/null 2>&1
wait_reports 1 || bad "the execution report of a run arrives"
exts=$(admin "$url/__sandbox/execlog" | jq -c '[.reports[].report.ext]')
[ "$exts" = '["version --json"]' ] && ok "no report when disabled" || bad "no report when disabled" "$exts"

# --- signing out, then a token the service does not know: 401 ends with 41
run auth logout
expect_status "auth logout" 0
expect_in "auth logout says so on standard error" "$err" 'Profile "default" logged out'
[ "$(printf '%s' "$out" | jq -r .status)" = "logged_out" ] && ok "auth logout prints only its record" || bad "auth logout prints only its record" "$out"
[ -z "$(token_ref)" ] && ok "logout leaves no token reference" || bad "logout leaves no token reference" "$(cat "$QOR_CLI_CONFIG")"
[ -n "$ref" ] && [ -z "$(stored_token "$ref")" ] && ok "logout removes the token from the credential store" || bad "logout removes the token from the credential store" "$(cat "$credentials")"
run api call --service task --method POST --path /api/elasticsearch/outside/es/task/search --data '{}'
expect_status "a request after logout is refused by the service: 41" 41
run auth token-import --token not-a-sandbox-token
expect_status "auth token-import" 0
run api call --service task --method POST --path /api/elasticsearch/outside/es/task/search --data '{}'
expect_status "a 401 from the service exits 41" 41

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
