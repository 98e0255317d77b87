#!/usr/bin/env bash
# What one run costs the service and the disk, counted from outside: the requests and the
# connections a loopback server accepted (the execution report among them), and how often the
# run opened config.json and credentials.json (strace), for `task search`,
# `task search --format-data` and `version`, signed in with the execution log on.
# Targets: one connection per run, each file opened once.
# Usage: bench/one_run.sh [path/to/qor-cli [path/to/bench-loopback]]
#        (defaults: build/qor-cli, build/bench/bench-loopback)
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
bin="$(realpath "${1:-$here/build/qor-cli}")"
server="$(realpath "${2:-$here/build/bench/bench-loopback}")"
for f in "$bin" "$server"; do
  [ -x "$f" ] || { echo "build first: $f not found" >&2; exit 1; }
done
command -v strace >/dev/null || { echo "needs strace" >&2; exit 1; }
tmp=$(mktemp -d)
"$server" "$tmp/port" &
server_pid=$!
trap 'kill "$server_pid" 2>/dev/null; rm -rf "$tmp"' EXIT
source "$here/bench/signed_in_home.sh"
export QOR_CLI_EXECLOG_DISABLE=0
base="http://127.0.0.1:$port"

count() { curl -s "$base/__$1"; }
verdict=ok
printf '%-30s %9s %12s %12s %17s\n' command requests connections config.json credentials.json
for args in "task search" "task search --format-data" "version"; do
  r0=$(count requests)
  c0=$(count connections)
  # shellcheck disable=SC2086
  strace -f -qq -e trace=open,openat -o "$tmp/trace" "$bin" $args >/dev/null 2>&1 || true
  requests=$(($(count requests) - r0))
  connections=$(($(count connections) - c0))
  config=$(grep -c 'config\.json"' "$tmp/trace" || true)
  credentials=$(grep -c 'credentials\.json"' "$tmp/trace" || true)
  printf '%-30s %9s %12s %12s %17s\n' "$args" "$requests" "$connections" "$config" "$credentials"
  [ "$connections" -eq 1 ] && [ "$config" -le 1 ] && [ "$credentials" -le 1 ] || verdict=MISSED
done
echo "one connection per run, each file opened once: $verdict"
