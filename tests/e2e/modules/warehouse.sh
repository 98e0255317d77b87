# The cloud warehouse: materials, BOMs and replacements, whose methods come from the example
# spec directory; run from a working directory whose specs/ is examples/specs.
# shellcheck shell=bash

wh_dir="$work/warehouse"
mkdir -p "$wh_dir"
ln -s "$(cd "$(dirname "${BASH_SOURCE[0]}")/../../.." && pwd)/examples/specs" "$wh_dir/specs"
wh_cli=$(realpath "$cli")
# wh <args...>: run in the working directory of the example specs (run reads $cli dynamically).
wh() {
  local cli="$wh_cli"
  pushd "$wh_dir" >/dev/null || return
  run "$@"
  popd >/dev/null || return
}

run warehouse material search
expect_status "warehouse without a spec directory" 1
expect_in "warehouse without a spec directory names the method" "$err" "service method not found: warehouse material-query search"

wh warehouse material search --material-status true -o table
expect_status "warehouse material search" 0
expect_in "material search table has the labels" "$out" "| 物料编号"
expect_in "material search shows prices with two decimals" "$out" ".00 "

wh warehouse material create --sn E2E-1 --name 测试物料 --sale-price 9.5 --custom-fields '{"field_origin":"国产"}'
expect_status "warehouse material create" 0
expect_in "material create reports the id" "$err" "✓ Material created (id="
mid=$(printf '%s' "$out" | jq -r .)
[ "$err" = "using spec files from ./specs instead of the built-in catalogue
✓ Material created (id=$mid)" ] && ok "material create prints the new id as its data" || bad "material create prints the new id as its data" "$out
$err"

wh warehouse material update --id "$mid" --unit 台 -o json
expect_status "warehouse material update" 0
expect_in "material update reports on standard error" "$err" "✓ Material updated successfully"
printf '%s' "$out" | jq -e true >/dev/null && ok "material update -o json parses" || bad "material update -o json parses" "$out"
wh warehouse material detail --id "$mid" -o raw
expect_in "material update keeps the stored name" "$out" '"name":"测试物料"'
expect_in "material update sets the unit" "$out" '"unit":"台"'

wh warehouse material delete --ids "$mid"
expect_status "material delete without --yes" 1
wh warehouse material delete --ids "$mid" --yes
expect_status "material delete" 0
expect_in "material delete reports" "$err" "✓ Deleted 1 material(s)"

wh warehouse bom search --enabled enabled --format-data -o table
expect_status "warehouse bom search" 0
expect_in "bom search shows the enabled state" "$out" "| 启用 "
wh warehouse bom materials --bom-id 3001
expect_in "bom materials is a tree" "$out" '"children"'
wh warehouse bom edit --id 3001 --remark e2e
expect_status "warehouse bom edit" 0
wh warehouse bom detail --bom-id 3001 -o raw
expect_in "bom edit keeps the components" "$out" '"materialNum":6'
wh warehouse bom edit status --id 3001 --status true
expect_in "bom status already set" "$err" "✓ BOM 3001 is already enabled"

wh warehouse replacement create --original-id 1002 --replace-id 1002
expect_status "replacement refuses self-replacement" 1
wh warehouse replacement create --original-id 1002 --replace-id 1050 --permanently true
expect_status "warehouse replacement create" 0
rid=$(printf '%s' "$out" | jq -r .)
wh warehouse replacement edit --id "$rid" --remark e2e
expect_status "warehouse replacement edit" 0
wh warehouse replacement detail --id "$rid" --format-data -o table
expect_in "replacement detail flattens the materials" "$out" "WL10050"
expect_in "replacement detail shows the edit" "$out" "e2e"
wh warehouse replacement by-original --original-id 1002 --format-data -o table
expect_status "warehouse replacement by-original" 0
wh warehouse replacement delete --ids "$rid" --dry-run
expect_in "replacement delete dry run" "$out" '"dryRun": true'
