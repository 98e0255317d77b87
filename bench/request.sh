#!/usr/bin/env bash
# One request over loopback, run as a process: the program's client (bench-request: load
# libcurl, send, decode, print) side by side with a minimal libcurl client and `curl -s`, in one
# hyperfine run per scheme.
#   HTTP:  a local python3 http.server answers a small envelope.
#   HTTPS: `openssl s_server -WWW` with a certificate from a CA made for this run. The CA goes
#          into a private copy of /etc/ssl/certs (a hashed link and the bundle file) that is
#          mounted over the real one in a private mount namespace (unshare -m, needs root or
#          user namespaces), so each client trusts it as it trusts the system store:
#          bench-request through the hashed directory, curl and libcurl through the bundle.
# Targets: bench-request at most 2 ms slower than curl -s over HTTP; about half of curl's time
# over HTTPS.
# Usage: bench/request.sh   (QOR_BENCH_BUILD=dir, QOR_BENCH_RUNS=n)
set -euo pipefail
cd "$(dirname "$0")/.."
build="${QOR_BENCH_BUILD:-build-bench}"
runs="${QOR_BENCH_RUNS:-200}"

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQOR_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" --target bench-request bench-curl-minimal >/dev/null
req="$(realpath "$build/bench/bench-request")"
min="$(realpath "$build/bench/bench-curl-minimal")"

tmp="$(mktemp -d)"
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  rm -rf "$tmp"
}
trap cleanup EXIT
mkdir -p "$tmp/www"
printf '%s' '{"success":true,"result":{"id":1234567890123456789,"name":"工单 A-1","state":2,"createTime":1786699384000,"tags":["a","b"]}}' \
  >"$tmp/www/answer.json"

free_port() {
  python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])'
}
wait_ready() {  # url [curl options]
  for _ in $(seq 100); do
    curl -sf -o /dev/null "$@" && return 0
    sleep 0.1
  done
  echo "server at $1 did not come up" >&2
  exit 1
}
report() {  # hyperfine json, title
  python3 - "$1" "$2" <<'PY'
import json, sys
res = json.load(open(sys.argv[1]))["results"]
by = {r["command"]: r for r in res}
curl = by["curl -s"]["median"]
print(sys.argv[2])
print(f"  {'client':<20}{'median ms':>10}{'mean ms':>10}{'stddev':>8}{'- curl ms':>11}{'/ curl':>8}")
for r in res:
    m = r["median"]
    print(f"  {r['command']:<20}{m*1e3:>10.2f}{r['mean']*1e3:>10.2f}{r['stddev']*1e3:>8.2f}"
          f"{(m-curl)*1e3:>+11.2f}{m/curl:>8.2f}")
PY
}

# ---- HTTP ----
http_port="$(free_port)"
(cd "$tmp/www" && exec python3 -m http.server --bind 127.0.0.1 "$http_port") >/dev/null 2>&1 &
pids+=($!)
http_url="http://127.0.0.1:$http_port"
wait_ready "$http_url/answer.json"
"$req" "$http_url" /answer.json | grep -q '"id":1234567890123456789' ||
  { echo "bench-request gave a wrong answer" >&2; exit 1; }
hyperfine -N --warmup 20 --runs "$runs" --export-json "$tmp/http.json" \
  -n "qor bench-request" "$req $http_url /answer.json" \
  -n "libcurl minimal" "$min $http_url/answer.json" \
  -n "curl -s" "curl -s $http_url/answer.json" >/dev/null
report "$tmp/http.json" "HTTP over loopback ($runs runs each)"

# ---- HTTPS ----
if ! unshare -m true 2>/dev/null; then
  echo "HTTPS: skipped (no private mount namespace: run as root or allow user namespaces)"
  exit 0
fi
cd "$tmp"
openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 1 \
  -subj "/CN=qor bench CA" -addext "basicConstraints=critical,CA:TRUE" \
  -addext "keyUsage=critical,keyCertSign,cRLSign" -keyout ca.key -out ca.pem >/dev/null 2>&1
openssl req -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -subj /CN=127.0.0.1 \
  -keyout srv.key -out srv.csr >/dev/null 2>&1
printf 'subjectAltName=IP:127.0.0.1\nbasicConstraints=CA:FALSE\nextendedKeyUsage=serverAuth\n' >srv.ext
openssl x509 -req -in srv.csr -CA ca.pem -CAkey ca.key -CAcreateserial -days 1 -extfile srv.ext \
  -out srv.pem >/dev/null 2>&1
# The trust store as the clients will see it: the system's, plus the CA.
mkdir certs
cp -a /etc/ssl/certs/. certs/
cp ca.pem certs/qor-bench-ca.pem
hash="$(openssl x509 -hash -noout -in ca.pem)"
n=0
while [ -e "certs/$hash.$n" ]; do n=$((n + 1)); done
ln -s qor-bench-ca.pem "certs/$hash.$n"
cat ca.pem >>certs/ca-certificates.crt
https_port="$(free_port)"
(cd www && exec openssl s_server -quiet -WWW -accept "127.0.0.1:$https_port" \
  -cert ../srv.pem -key ../srv.key </dev/null) >/dev/null 2>&1 &
pids+=($!)
https_url="https://127.0.0.1:$https_port"
wait_ready "$https_url/answer.json" --cacert ca.pem
unshare -m bash -c '
  set -euo pipefail
  mount --bind "$1" /etc/ssl/certs
  "$2" "$3" /answer.json | grep -q "\"id\":1234567890123456789" ||
    { echo "bench-request over https failed" >&2; exit 1; }
  hyperfine -N --warmup 20 --runs "$5" --export-json "$6" \
    -n "qor bench-request" "$2 $3 /answer.json" \
    -n "libcurl minimal" "$4 $3/answer.json" \
    -n "curl -s" "curl -s $3/answer.json" >/dev/null
' _ "$tmp/certs" "$req" "$https_url" "$min" "$runs" "$tmp/https.json"
report "$tmp/https.json" "HTTPS over loopback, system trust store with a local CA ($runs runs each)"
