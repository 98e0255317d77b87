#!/usr/bin/env bash
# Certificate checks of the program as a process: one request to an HTTPS server (openssl
# s_server, a Linux process, with tests/client/fixtures/tls/server.pem) reached as
# https://localhost:PORT, trusted through SSL_CERT_FILE. The server's authority lets the request
# through; another authority makes it fail with one certificate error line and status 1.
# Usage: windows_tls.sh path/to/qor-cli
# QOR_E2E_RUNNER, when set, is the command that runs qor-cli, as in run.sh: scripts/test-windows
# runs qor-cli.exe under Wine with QOR_E2E_RUNNER=scripts/wine-run. Wine's Schannel verifies the
# name localhost, not the address 127.0.0.1; what it trusts without a CA file is Wine's store,
# not this test's, so every case names one.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
tls="$here/../client/fixtures/tls"
cli=$(realpath "$1")
work=$(mktemp -d)
if [ -n "${QOR_E2E_RUNNER:-}" ]; then
  printf '#!/bin/sh\nexec %s "%s" "$@"\n' "$QOR_E2E_RUNNER" "$cli" >"$work/qor-cli"
  chmod +x "$work/qor-cli"
  cli="$work/qor-cli"
fi
pid=""
cleanup() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
cd "$work" || exit 1

# s_server -HTTP answers GET /x with the file ./x as it stands, headers included: a
# Content-Length ends the body (a body ended only by the close is not what is checked here).
body='{"a":1}'
printf 'HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: %d\r\nConnection: close\r\n\r\n%s' \
  "${#body}" "$body" >"$work/x"
openssl s_server -accept 127.0.0.1:0 -HTTP -cert "$tls/server.pem" -key "$tls/server.key" \
  </dev/null >"$work/server.out" 2>"$work/server.err" &
pid=$!
port=""
for _ in $(seq 1 200); do
  port=$(sed -n 's/^ACCEPT .*:\([0-9][0-9]*\)$/\1/p' "$work/server.out")
  [ -n "$port" ] && break
  sleep 0.05
done
[ -n "$port" ] || { echo "openssl s_server did not start"; cat "$work/server.err"; exit 1; }
url="https://localhost:$port"

export HOME="$work/home" QOR_CLI_CONFIG="$work/home/.config/qor-cli/config.json"
export QOR_CLI_API_BASE_URL="$url" QOR_CLI_CREDENTIAL_BACKEND=file
unset QOR_CLI_EXECLOG_DISABLE QOR_CLI_CREDENTIAL_FILE SSL_CERT_DIR CURL_CA_BUNDLE
mkdir -p "$HOME"

passed=0
failed=0
ok() { passed=$((passed + 1)); echo "ok   $1"; }
bad() { failed=$((failed + 1)); echo "FAIL $1"; [ -n "${2:-}" ] && printf '%s\n' "$2" | sed 's/^/     /'; }

if "$cli" auth token-import --token tls-test-token >/dev/null 2>"$work/err"; then
  ok "tls: auth token-import"
else
  bad "tls: auth token-import" "$(cat "$work/err")"
fi

# name | CA file | want: ok (the answer printed) or refused (one certificate error line)
cases=(
  "the server's authority|ca.pem|ok"
  "another authority|other-ca.pem|refused"
  "the server's authority after a refusal|ca.pem|ok"
)
for c in "${cases[@]}"; do
  IFS='|' read -r name ca want <<<"$c"
  SSL_CERT_FILE="$tls/$ca" "$cli" -o raw api call --service task --path /x >"$work/out" 2>"$work/err"
  status=$?
  out=$(cat "$work/out")
  err=$(cat "$work/err")
  if [ "$want" = ok ]; then
    if [ "$status" -eq 0 ] && [ "$out" = "$body" ]; then
      ok "tls: $name (SSL_CERT_FILE=$ca) lets the request through"
    else
      bad "tls: $name (SSL_CERT_FILE=$ca) lets the request through (status $status)" "$out
$err"
    fi
  else
    # OpenSSL (Linux) and Schannel (Windows) word the refusal differently.
    if [ "$status" -eq 1 ] && [ -z "$out" ] && [ "$(printf '%s\n' "$err" | wc -l)" = 1 ] &&
      [[ "$err" == "Error: request failed: GET \"$url/x\": "* ]] &&
      [[ "$err" =~ SSL\ certificate\ problem|schannel:.*(CERT_TRUST|certificate) ]]; then
      ok "tls: $name (SSL_CERT_FILE=$ca) is refused with one certificate error"
    else
      bad "tls: $name (SSL_CERT_FILE=$ca) is refused with one certificate error (status $status)" "$out
$err"
    fi
  fi
done

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
