#!/usr/bin/env bash
# The form search view end to end, side by side in one run, against a loopback server that holds
# 5,000 form contents of a 30-field template of mixed form types in one answer and the
# template's field list: `qor-cli paas form search --page-size 5000` in -o json and -o table,
# against curl | jq doing the comparable mapping of the raw answer (values indexed by field
# name, each rendered by its form type: numbers grouped in thousands, epoch times as dates,
# people, addresses, cascaders, warehouses, logistics, quotation sums, markup stripped, ...).
# Then the same command on a 10-record answer, for the memory the program itself needs.
# Targets: at least 5x faster than curl | jq; peak memory at most 3x the answer's size.
# Usage: bench/paas_search.sh   (QOR_BENCH_BUILD: build directory, default build-bench;
#                                QOR_BENCH_RUNS: timed runs per command, default 5)
set -euo pipefail
cd "$(dirname "$0")/.."
here="$(pwd)"
build="${QOR_BENCH_BUILD:-build-bench}"
runs="${QOR_BENCH_RUNS:-5}"
records=5000
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQOR_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" --target qor-cli bench-loopback bench-envelope >/dev/null
bin="$(pwd)/$build/qor-cli"
server="$(pwd)/$build/bench/bench-loopback"
generator="$(pwd)/$build/bench/bench-envelope"
export TZ=UTC

tmp="$(mktemp -d)"
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  rm -rf "$tmp"
}
trap cleanup EXIT
"$generator" generate-forms "$tmp/answer.json" "$records" "$tmp/fields.json"
"$generator" generate-forms "$tmp/tiny.json" 10 "$tmp/fields.json"
size=$(stat -c %s "$tmp/answer.json")
"$server" "$tmp/port" "$tmp/answer.json" "$tmp/fields.json" &
pids+=($!)
source "$here/bench/signed_in_home.sh"

url="http://127.0.0.1:$port/api/paas/outside/es/formContent/searchList"
curl="curl -s -X POST -H 'Content-Type: application/json' -H 'token: bench-token' --data '{}' $url"
qor="$bin paas form search --template-biz-id tpl-bench --page-size $records"
cat >"$tmp/view.jq" <<'JQ'
def text: if . == null then "" elif type == "string" then gsub("^\\s+|\\s+$"; "") else tostring end;
def commas: tostring as $s | ($s | startswith("-")) as $neg | ($s | ltrimstr("-") | split("."))
  as $p | ($p[0] | explode | reverse | [recurse(.[3:]; length > 0) | .[0:3] | reverse | implode]
  | reverse | join(",")) as $w | (if $neg then "-" else "" end) + $w
  + (if ($p | length) > 1 then "." + $p[1] else "" end);
def plain: text | gsub("<br>"; "\n") | gsub("<[^>]+>"; "") | gsub("&nbsp;"; " ")
  | gsub("&amp;"; "&") | gsub("&lt;"; "<") | gsub("&gt;"; ">") | text;
def names($k; $sep): map(.[$k] | text) | map(select(. != "")) | join($sep);
def render($type; $grouped):
  if $type == "text" or $type == "select" or $type == "radio" then text
  elif $type == "textarea" or $type == "richtext" then plain
  elif $type == "number" then (if . == null then "" elif $grouped then commas else text end)
  elif $type == "formula" then text
  elif $type == "currency" then (.number | commas) + " " + .currency
  elif $type == "checkbox" then map(text) | join("，")
  elif $type == "date" then strftime("%Y-%m-%d")
  elif $type == "datetime" then (. / 1000 | floor | strftime("%Y-%m-%d %H:%M:%S"))
  elif $type == "user" then names("displayName"; "，")
  elif $type == "address" then [.province, .city, .dist, .address] | map(text)
    | map(select(. != "")) | join("-")
  elif $type == "location" then .address | text
  elif $type == "cascader" then map(text) | join("/")
  elif $type == "warehouse" then "仓库：" + .warehouseName + "；库位：" + .positionName
  elif $type == "logistics" then ([(.company.name | text), (.no | text)]
    | map(select(. != "")) | join(" "))
  elif $type == "product" then names("name"; "，")
  elif $type == "tag" then names("tagName"; "，")
  elif $type == "image" then names("fileName"; "，")
  elif $type == "customer" then names("name"; ",")
  elif $type == "related_task" then names("taskNo"; "，")
  elif $type == "jsCodeBlock" then to_entries | sort_by(.key) | map(.value | text) | join(",")
  elif $type == "timezone" then .label | text
  elif $type == "quoteSumOfNum" then (.fee + ([.materials[] | .number * .salePrice] | add)) | text
  elif $type == "pay" then .payStatus | text
  elif $type == "outDataSource" then names("name"; ",")
  else text end;
($fields[0].result.paasFormFieldVOList) as $defs
| .result.list | map(
    (reduce .paasFormValueList[] as $v ({}; .[$v.fieldName] = $v.value)) as $values
    | {bizId: (.bizId | text), serialNumber: (.serialNumber | text),
       templateBizName: (.templateBizName | text), flowStatus: "",
       currentNode: (.currentNode | text), createUser: (.createUser.displayName | text),
       createTime: (.createTime / 1000 | floor | strftime("%Y-%m-%d %H:%M:%S"))}
    + (reduce $defs[] as $d ({}; .[$d.fieldName] = ($values[$d.fieldName]
      | render($d.formType; ($d.setting // "" | contains("showThousandSeparator\":true")))))))
JQ
jqview="jq -c --slurpfile fields $tmp/fields.json -f $tmp/view.jq"

# Both sides show the same rows before anything is timed.
eval "$curl" | $jqview >"$tmp/want"
$qor -o json | jq -c '[.rows[]]' >"$tmp/got"
cmp -s "$tmp/want" "$tmp/got" || {
  echo "qor-cli and jq disagree on the rows:" >&2
  diff <(jq '.[0]' "$tmp/want") <(jq '.[0]' "$tmp/got") >&2 || true
  exit 1
}

names=("qor-cli paas form search -o json" "qor-cli paas form search -o table" "curl | jq (view)")
cmds=("$qor -o json" "$qor -o table" "$curl | $jqview")
args=()
for i in "${!names[@]}"; do args+=(-n "${names[$i]}" "${cmds[$i]}"); done
hyperfine --warmup 1 --runs "$runs" --style basic --export-json "$tmp/times.json" "${args[@]}" \
  >/dev/null
for i in 0 1; do
  kb=$( (/usr/bin/time -f %M sh -c "${cmds[$i]} >/dev/null") 2>&1 | tail -n 1)
  printf '%s\t%s\n' "${names[$i]}" "$kb"
done >"$tmp/peak.tsv"
kb=$( (eval "$curl" | /usr/bin/time -f %M $jqview >/dev/null) 2>&1 | tail -n 1)
printf '%s\t%s\n' "${names[2]}" "$kb" >>"$tmp/peak.tsv"

# The same command on a 10-record answer: the memory the program needs besides the answer.
"$server" "$tmp/port2" "$tmp/tiny.json" "$tmp/fields.json" &
pids+=($!)
for _ in $(seq 200); do [ -s "$tmp/port2" ] && break; sleep 0.05; done
port2="$(cat "$tmp/port2")"
tiny=$( (QOR_CLI_API_BASE_URL="http://127.0.0.1:$port2" /usr/bin/time -f %M $qor -o json \
  >/dev/null) 2>&1 | tail -n 1)

python3 - "$tmp/times.json" "$tmp/peak.tsv" "$size" "$records" "$tiny" <<'PY'
import json, sys
times = {r["command"]: r for r in json.load(open(sys.argv[1]))["results"]}
peak = dict(line.rstrip("\n").split("\t") for line in open(sys.argv[2]))
size, records, tiny = int(sys.argv[3]), sys.argv[4], int(sys.argv[5])
jq = times["curl | jq (view)"]
print(f"answer: {size / 1e6:.1f} MB ({records} form contents), {len(jq['times'])} runs each")
print(f"{'command':<38}{'wall ms':>9}{'cpu ms':>9}{'jq/x':>7}{'peak MB':>9}{'x answer':>10}"
      f"{'-tiny x':>9}")
for name, r in times.items():
    cpu = (r["user"] + r["system"]) * 1e3
    kb = int(peak[name])
    note, over = "", ""
    if name.startswith("qor-cli"):
        speed = jq["mean"] / r["mean"] >= 5
        memory = kb * 1024 <= 3 * size
        over = f"{(kb - tiny) * 1024 / size:>9.2f}"
        note = f"  speed {'ok' if speed else 'MISSED'}, memory {'ok' if memory else 'MISSED'}"
    print(f"{name:<38}{r['mean'] * 1e3:>9.0f}{cpu:>9.0f}{jq['mean'] / r['mean']:>7.2f}"
          f"{kb / 1024:>9.0f}{kb * 1024 / size:>10.2f}{over:>9}{note}")
print(f"the same command on 10 records: peak {tiny / 1024:.1f} MB")
PY
