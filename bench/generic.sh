#!/usr/bin/env bash
# Generic service access, side by side in one run each:
#  1. `qor-cli api call` of the task search against a loopback server, with `curl -s -X POST` of
#     the same request and with `curl ... | jq .`.
#     Targets: qor-cli at most 2 ms slower than curl, and faster than curl | jq.
#  2. Offline commands (catalogue, completion request, dry run) with `jq --version`.
#     Target: each within 3x of jq --version; none of them loads libcurl.
# Usage: bench/generic.sh   (QOR_BENCH_BUILD: build directory, default build-bench)
set -euo pipefail
cd "$(dirname "$0")/.."
here="$(pwd)"
build="${QOR_BENCH_BUILD:-build-bench}"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQOR_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" --target qor-cli bench-loopback >/dev/null
bin="$(pwd)/$build/qor-cli"
server="$(pwd)/$build/bench/bench-loopback"

tmp="$(mktemp -d)"
pid=""
cleanup() {
  if [ -n "$pid" ]; then kill "$pid" 2>/dev/null || true; fi
  rm -rf "$tmp"
}
trap cleanup EXIT
"$server" "$tmp/port" &
pid=$!
source "$here/bench/signed_in_home.sh"

path=/api/elasticsearch/outside/es/task/search
url="http://127.0.0.1:$port$path"
qor="$bin api call --service task --method POST --path $path --data '{}'"
curl="curl -s -X POST -H 'Content-Type: application/json' -H 'token: bench-token' --data '{}' $url"

# Same payload from both sides before timing anything.
want=$(eval "$curl" | jq -S .result)
got=$(eval "$qor" | jq -S .)
[ "$want" = "$got" ] || { echo "qor-cli and curl disagree:"; echo "$got"; exit 1; }

hyperfine --warmup 10 --min-runs 100 --style basic --export-json "$tmp/net.json" \
  -n "qor-cli api call" "$qor" -n "curl" "$curl" -n "curl | jq ." "$curl | jq ." >/dev/null

dry="$bin service task task-query search --dry-run --payload '{\"page\":1}'"
hyperfine -N --warmup 20 --min-runs 200 --style basic --export-json "$tmp/offline.json" \
  -n "qor-cli service catalog -o raw" "$bin service catalog -o raw" \
  -n "qor-cli __complete service task ''" "$bin __complete service task ''" \
  -n "qor-cli service ... --dry-run" "$dry" \
  -n "jq --version" "jq --version" >/dev/null

# The network stack stays unloaded for offline commands.
for cmd in "$bin service catalog -o raw" "$bin __complete service task ''" "$dry"; do
  if LD_DEBUG=libs sh -c "$cmd" 2>&1 >/dev/null | grep -q 'libcurl'; then
    echo "FAIL: libcurl loaded by: $cmd"
  fi
done

python3 - "$tmp/net.json" "$tmp/offline.json" <<'PY'
import json, sys
net = {r["command"]: r for r in json.load(open(sys.argv[1]))["results"]}
off = {r["command"]: r for r in json.load(open(sys.argv[2]))["results"]}
ms = lambda r: r["median"] * 1e3
q, c, cj = net["qor-cli api call"], net["curl"], net["curl | jq ."]
print(f"{'command':<36}{'median ms':>10}{'mean ms':>10}")
for r in net.values():
    print(f"{r['command']:<36}{ms(r):>10.2f}{r['mean']*1e3:>10.2f}")
d = ms(q) - ms(c)
print(f"qor-cli - curl: {d:+.2f} ms (target <= 2 ms: {'ok' if d <= 2 else 'MISSED'}); "
      f"qor-cli vs curl | jq: {ms(q)/ms(cj):.2f}x ({'ok' if ms(q) < ms(cj) else 'MISSED'})")
jq = ms(off["jq --version"])
print(f"\n{'command':<36}{'median ms':>10}{'x jq':>8}")
for r in off.values():
    x = ms(r) / jq
    flag = "" if r["command"] == "jq --version" else ("  ok" if x <= 3 else "  MISSED (target 3x)")
    print(f"{r['command']:<36}{ms(r):>10.2f}{x:>8.2f}{flag}")
PY
