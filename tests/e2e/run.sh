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
