#!/usr/bin/env bash
# Memory against hostile answers, side by side: the peak resident memory (/usr/bin/time -v) of
# qor-cli against answers built to exhaust it, beside the answer's size and, where there is one,
# the same work done by curl and jq. Three answers:
#   rows:  1,000,000 empty records (`{}`) for `task search --format-data` in -o csv, json, table, yaml
#          (target: memory per row at most 3x the row's size plus a small constant);
#   error: a 502 whose HTML page is QOR_BENCH_ERROR_MB megabytes (target: at most 1 MB above
#          the run's base: only the first 64 KB are kept);
#   all:   `task search --all -o json` over 20 full pages of wide records (the items are held as
#          compact text, not as parsed documents).
# With QOR_BENCH_BASELINE naming another qor-cli (an older build), its figures stand beside.
# Usage: bench/hostile_answers.sh   (QOR_BENCH_BUILD: build directory, default build-bench;
#                                    QOR_BENCH_RECORDS: records of the rows answer, 1000000;
#                                    QOR_BENCH_ERROR_MB: size of the error page, default 200)
set -euo pipefail
cd "$(dirname "$0")/.."
here="$(pwd)"
build="${QOR_BENCH_BUILD:-build-bench}"
records="${QOR_BENCH_RECORDS:-1000000}"
errorMB="${QOR_BENCH_ERROR_MB:-200}"
baseline="${QOR_BENCH_BASELINE:-}"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQOR_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" -j "${QOR_JOBS:-4}" --target qor-cli bench-loopback >/dev/null
bin="$here/$build/qor-cli"
server="$here/$build/bench/bench-loopback"

tmp="$(mktemp -d)"
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  rm -rf "$tmp"
}
trap cleanup EXIT

# The answers.
python3 - "$tmp" "$records" <<'PY'
import json, sys
tmp, n = sys.argv[1], int(sys.argv[2])
with open(f"{tmp}/rows.json", "w") as f:
    f.write('{"success":true,"code":0,"message":"ok","result":{"totalElements":%d,"content":[' % n)
    f.write(",".join(["{}"] * n))
    f.write("]}}")
wide = {f"f{i}": i for i in range(1000)}
page = {"success": True, "code": 0, "message": "ok",
        "result": {"totalElements": 1000, "content": [wide] * 50}}
with open(f"{tmp}/page.json", "w") as f:
    json.dump(page, f, separators=(",", ":"))
PY

# serve NAME ANSWER: bench-loopback answering every POST with ANSWER; sets $port.
serve() {
  "$server" "$tmp/$1.port" "$2" >/dev/null 2>&1 &
  pids+=($!)
  for _ in $(seq 200); do [ -s "$tmp/$1.port" ] && break; sleep 0.05; done
  port="$(cat "$tmp/$1.port")"
}
# A server answering every request with a 502 and an HTML page of $errorMB MB, sent in pieces.
python3 - "$tmp/error.port" "$errorMB" <<'PY' &
import http.server, sys
portfile, mb = sys.argv[1], int(sys.argv[2])
piece = b"<p>" + b"upstream connect error " * 40 + b"</p>\n"
count = mb * 1024 * 1024 // len(piece)
class H(http.server.BaseHTTPRequestHandler):
    def answer(self):
        n = int(self.headers.get("Content-Length") or 0)
        if n: self.rfile.read(n)
        head = b"<html><head><title>502 Bad Gateway</title></head><body>\n"
        self.send_response(502)
        self.send_header("Content-Type", "text/html")
        self.send_header("Content-Length", str(len(head) + count * len(piece) + 7))
        self.end_headers()
        self.wfile.write(head)
        for _ in range(count): self.wfile.write(piece)
        self.wfile.write(b"</body>")
    do_GET = do_POST = answer
    def log_message(self, *a): pass
s = http.server.HTTPServer(("127.0.0.1", 0), H)
open(portfile, "w").write(str(s.server_port))
s.serve_forever()
PY
pids+=($!)

# A signed-in home (bench/signed_in_home.sh wants "$tmp/port").
serve rows "$tmp/rows.json"
rowsPort=$port
cp "$tmp/rows.port" "$tmp/port"
source "$here/bench/signed_in_home.sh"
serve page "$tmp/page.json"
pagePort=$port
for _ in $(seq 200); do [ -s "$tmp/error.port" ] && break; sleep 0.05; done
errorPort="$(cat "$tmp/error.port")"

# peak CMD...: the peak resident memory of CMD in KB (its output dropped).
peak() { (/usr/bin/time -v "$@" >/dev/null 2>"$tmp/time.err") || true; grep 'Maximum resident' "$tmp/time.err" | awk '{print $NF}'; }
# at PORT CMD...: CMD against the server on PORT.
at() { local p="$1"; shift; QOR_CLI_API_BASE_URL="http://127.0.0.1:$p" "$@"; }

# The base: the same search against a small answer (10 records).
"$server" "$tmp/small.port" >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 200); do [ -s "$tmp/small.port" ] && break; sleep 0.05; done
base=$(at "$(cat "$tmp/small.port")" peak "$bin" task search --format-data -o csv)
rowsSize=$(stat -c %s "$tmp/rows.json")
printf '%-44s%12s%12s\n' "command" "peak MB" "baseline MB"
echo "base: $(( base / 1024 )) MB (task search of 10 records)"
line() { # name peakKB baselineKB
  printf '%-44s%12.1f%12s\n' "$1" "$(echo "$2 / 1024" | bc -l)" \
    "$([ -n "$3" ] && printf '%.1f' "$(echo "$3 / 1024" | bc -l)" || echo -)"
}
echo "rows: $records empty records, answer $(echo "$rowsSize / 1048576" | bc -l | cut -c1-5) MB"
for o in csv json table yaml; do
  kb=$(at "$rowsPort" peak "$bin" task search --format-data -o "$o")
  old=""
  [ -n "$baseline" ] && old=$(at "$rowsPort" peak "$baseline" task search --format-data -o "$o")
  line "  qor-cli task search --format-data -o $o" "$kb" "$old"
  echo "    above the base: $(( (kb - base) * 1024 / records )) bytes per row" \
    "(row: $(( rowsSize / records )) bytes; target 3x + a small constant)"
done
kb=$(peak sh -c "curl -s -X POST --data '{}' http://127.0.0.1:$rowsPort/x | jq -c '.result.content[]'")
line "  curl | jq -c '.result.content[]'" "$kb" ""

echo "error: a 502 with a ${errorMB} MB page"
kb=$(at "$errorPort" peak "$bin" task search)
old=""
[ -n "$baseline" ] && old=$(at "$errorPort" peak "$baseline" task search)
line "  qor-cli task search" "$kb" "$old"
echo "    above the base: $(( kb - base )) KB (target: at most 1024 KB)"
kb=$(peak curl -s -o /dev/null "http://127.0.0.1:$errorPort/x")
line "  curl -o /dev/null" "$kb" ""

pageSize=$(stat -c %s "$tmp/page.json")
echo "all: 20 pages of 50 records of 1000 fields, $(( pageSize * 20 / 1048576 )) MB in all"
kb=$(at "$pagePort" peak "$bin" task search --all -o json)
old=""
[ -n "$baseline" ] && old=$(at "$pagePort" peak "$baseline" task search --all -o json)
line "  qor-cli task search --all -o json" "$kb" "$old"
kb=$(peak sh -c "curl -s -X POST --data '{}' http://127.0.0.1:$pagePort/x | jq -c '.result.content[]'")
line "  curl | jq (one page)" "$kb" ""
