# Sourced by the search-view benchmarks: builds the Release executable and the loopback tools,
# makes a scratch folder that goes away on exit, and gives the steps every such benchmark takes.
# A benchmark then: writes an answer (bench-envelope), serves it (serve_answer), signs in
# (bench/signed_in_home.sh), checks that qor-cli and jq show the same rows (same_rows), times
# both side by side (time_views) and prints the table (report_views).
# QOR_BENCH_BUILD: build directory (default build-bench); QOR_BENCH_RUNS: timed runs (default 5).
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
here="$(pwd)"
build="${QOR_BENCH_BUILD:-build-bench}"
runs="${QOR_BENCH_RUNS:-5}"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQOR_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" --target qor-cli bench-loopback bench-envelope >/dev/null
bin="$here/$build/qor-cli"
server="$here/$build/bench/bench-loopback"
generator="$here/$build/bench/bench-envelope"

tmp="$(mktemp -d)"
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  rm -rf "$tmp"
}
trap cleanup EXIT

# serve_answer NAME ANSWER [FIELDS]: serves the file ANSWER (and the form field list FIELDS) on a
# loopback port, which it leaves in $served_port and in the file "$tmp/NAME.port". Not to be run
# in a subshell: the server is stopped on exit through $pids.
serve_answer() {
  "$server" "$tmp/$1.port" "$2" ${3:+"$3"} >/dev/null 2>&1 &
  pids+=($!)
  for _ in $(seq 200); do [ -s "$tmp/$1.port" ] && break; sleep 0.05; done
  served_port="$(cat "$tmp/$1.port")"
}

# same_rows QOR CURL JQ: fails the benchmark unless the rows of `QOR -o json` equal what the jq
# command JQ (e.g. "jq -c -f view.jq") maps the answer CURL fetches to.
same_rows() {
  eval "$2" | $3 >"$tmp/want"
  $1 -o json | jq -c '[.rows[]]' >"$tmp/got"
  cmp -s "$tmp/want" "$tmp/got" || {
    echo "qor-cli and jq disagree on the rows:" >&2
    diff <(jq '.[0]' "$tmp/want") <(jq '.[0]' "$tmp/got") >&2 || true
    exit 1
  }
}

# time_views QOR CURL JQ BASEURL: times `QOR -o json`, `QOR -o table` and CURL | jq side by
# side in one hyperfine run, then measures each one's peak memory, and the peak of the two qor-cli
# runs against the small answer at BASEURL (what any run costs before the answer).
time_views() {
  names=("qor-cli --format-data -o json" "qor-cli --format-data -o table" "curl | jq (view)")
  cmds=("$1 -o json" "$1 -o table" "$2 | $3")
  local args=() i kb
  for i in "${!names[@]}"; do args+=(-n "${names[$i]}" "${cmds[$i]}"); done
  hyperfine --warmup 1 --runs "$runs" --style basic --export-json "$tmp/times.json" "${args[@]}" \
    >/dev/null
  # Peak memory and minor page faults (on a virtual machine each first touch of a page can cost
  # as much as formatting a record).
  for i in 0 1; do
    kb=$( (/usr/bin/time -f '%M %R' sh -c "${cmds[$i]} >/dev/null") 2>&1 | tail -n 1)
    printf '%s\t%s\n' "${names[$i]}" "$kb"
  done >"$tmp/peak.tsv"
  kb=$( (eval "$2" | /usr/bin/time -f '%M %R' $3 >/dev/null) 2>&1 | tail -n 1)
  printf '%s\t%s\n' "${names[2]}" "$kb" >>"$tmp/peak.tsv"
  for i in 0 1; do
    kb=$( (QOR_CLI_API_BASE_URL="$4" /usr/bin/time -f %M sh -c "${cmds[$i]} >/dev/null") 2>&1 |
      tail -n 1)
    printf '%s\t%s\n' "${names[$i]}" "$kb"
  done >"$tmp/base.tsv"
}

# report_views ANSWER WHAT: the table of time_views' figures for the answer file ANSWER holding
# WHAT (e.g. "10000 materials"), with the targets: at least 5x faster than curl | jq, peak memory
# at most 3x the answer (and the same for the peak above the base).
report_views() {
  python3 - "$tmp/times.json" "$tmp/peak.tsv" "$tmp/base.tsv" "$(stat -c %s "$1")" "$2" <<'PY'
import json, sys
times = {r["command"]: r for r in json.load(open(sys.argv[1]))["results"]}
peak = dict(line.rstrip("\n").split("\t") for line in open(sys.argv[2]))
base = dict(line.rstrip("\n").split("\t") for line in open(sys.argv[3]))
size, what = int(sys.argv[4]), sys.argv[5]
jq = times["curl | jq (view)"]
print(f"answer: {size / 1e6:.1f} MB ({what}), {len(jq['times'])} runs each")
print(f"{'command':<32}{'wall ms':>9}{'cpu ms':>9}{'jq/x':>7}{'cpu jq/x':>10}{'faults':>8}"
      f"{'peak MB':>9}{'x answer':>10}{'base MB':>9}{'above base x':>14}")
jq_cpu = jq["user"] + jq["system"]
for name, r in times.items():
    cpu = r["user"] + r["system"]
    kb, faults = (int(x) for x in peak[name].split())
    extra, note = "", ""
    if name.startswith("qor-cli"):
        b = int(base[name])
        speed = jq["mean"] / r["mean"] >= 5
        memory = kb * 1024 <= 3 * size
        above = (kb - b) * 1024 <= 3 * size
        extra = f"{b / 1024:>9.1f}{(kb - b) * 1024 / size:>14.2f}"
        note = (f"  speed {'ok' if speed else 'MISSED'}, memory {'ok' if memory else 'MISSED'}"
                f" (above base {'ok' if above else 'MISSED'})")
    print(f"{name:<32}{r['mean'] * 1e3:>9.0f}{cpu * 1e3:>9.0f}{jq['mean'] / r['mean']:>7.2f}"
          f"{jq_cpu / cpu:>10.2f}{faults:>8}{kb / 1024:>9.1f}{kb * 1024 / size:>10.2f}{extra}{note}")
PY
}
