# Sourced by the loopback benchmarks: waits for the server started in the background to write
# its port to "$tmp/port", then makes a signed-in home under "$tmp" (token "bench-token", file
# credential store, no execution log) pointed at it, and enters a working directory without a
# specs directory (so the built-in catalogue is used). Sets $port.
for _ in $(seq 200); do [ -s "$tmp/port" ] && break; sleep 0.05; done
port="$(cat "$tmp/port")"
mkdir -p "$tmp/home/.config/qor-cli" "$tmp/work"
printf '%s' '{"current_profile":"default","profiles":{"default":{"token_ref":"r","token_store":"file"}}}' \
  >"$tmp/home/.config/qor-cli/config.json"
printf '%s' '{"entries":{"r":{"token":"bench-token"}}}' >"$tmp/home/.config/qor-cli/credentials.json"
export HOME="$tmp/home" QOR_CLI_CONFIG="$tmp/home/.config/qor-cli/config.json"
export QOR_CLI_CREDENTIAL_BACKEND=file QOR_CLI_EXECLOG_DISABLE=1
export QOR_CLI_API_BASE_URL="http://127.0.0.1:$port"
cd "$tmp/work"
