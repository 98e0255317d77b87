#!/usr/bin/env bash
# The form search view end to end, side by side in one run, against a loopback server that holds
# 5,000 form contents of a 30-field template of mixed form types in one answer and the
# template's field list: `qor-cli paas form search --page-size 5000` in -o json and -o table,
# against curl | jq doing the comparable mapping of the raw answer (values indexed by field
# name, each rendered by its form type: numbers grouped in thousands, epoch times as dates,
# people, addresses, cascaders, warehouses, logistics, quotation sums, markup stripped, ...).
# Then the same command on a 10-record answer, for the memory the program itself needs.
# Targets: at least 5x faster than curl | jq; peak memory at most 3x the answer's size.
# Usage: bench/paas_search.sh   (QOR_BENCH_BUILD, QOR_BENCH_RUNS: see bench/view_bench.sh)
source "$(dirname "$0")/view_bench.sh"
records=5000
export TZ=UTC
"$generator" generate-forms "$tmp/answer.json" "$records" "$tmp/fields.json"
"$generator" generate-forms "$tmp/tiny.json" 10 "$tmp/fields.json"
serve_answer tiny "$tmp/tiny.json" "$tmp/fields.json"
tiny_port="$served_port"
serve_answer big "$tmp/answer.json" "$tmp/fields.json"
cp "$tmp/big.port" "$tmp/port"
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

same_rows "$qor" "$curl" "$jqview"
time_views "$qor" "$curl" "$jqview" "http://127.0.0.1:$tiny_port"
report_views "$tmp/answer.json" "$records form contents"
