#!/usr/bin/env bash
# Decoding a large service answer: bench-envelope (decode, unwrap the common envelope, encode
# the payload as the service client returns it) side by side with `jq -c .result` on the same
# 28 MB answer, in one run. Prints the time ratio and the peak memory of each.
# Targets: at least 5x faster than jq; peak memory at most 4x the answer's size.
set -euo pipefail
cd "$(dirname "$0")/.."
build="${QOR_BENCH_BUILD:-build-bench}"
runs="${QOR_BENCH_RUNS:-10}"

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQOR_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" --target bench-envelope >/dev/null
bench="$build/bench/bench-envelope"

tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
answer="$tmp/answer.json"
"$bench" generate "$answer" 60000
size=$(stat -c %s "$answer")

# Both must read the same payload: 60000 records, and the same record count from jq.
count=$("$bench" "$answer" | jq '.list | length')
[ "$count" = 60000 ] || { echo "bench-envelope gave $count records" >&2; exit 1; }

hyperfine --warmup 2 --runs "$runs" --style basic --export-json "$tmp/times.json" \
  -n qor "$bench $answer" -n jq "jq -c .result $answer"

peak_kb() { /usr/bin/time -f %M "$@" 2>&1 >/dev/null | tail -n 1; }
qor_kb=$(peak_kb "$bench" "$answer")
jq_kb=$(peak_kb jq -c .result "$answer")

jq -r --argjson size "$size" --argjson qkb "$qor_kb" --argjson jkb "$jq_kb" '
  (.results | map({(.command): .}) | add) as $r
  | "answer: \($size / 1000000 * 10 | round / 10) MB (\($size) bytes, 60000 records)",
    "qor: mean \($r.qor.mean * 1000 | round) ms (user+sys \(($r.qor.user + $r.qor.system) * 1000 | round) ms), peak \($qkb / 1024 | round) MB = \($qkb * 1024 / $size * 100 | round / 100)x the answer",
    "jq:  mean \($r.jq.mean * 1000 | round) ms (user+sys \(($r.jq.user + $r.jq.system) * 1000 | round) ms), peak \($jkb / 1024 | round) MB",
    "ratio (jq / qor): wall \($r.jq.mean / $r.qor.mean * 10 | round / 10)x, cpu \(($r.jq.user + $r.jq.system) / ($r.qor.user + $r.qor.system) * 10 | round / 10)x"
' "$tmp/times.json"
