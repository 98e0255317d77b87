# Customers with their contacts and addresses, products and their catalogue, and the tag groups
# of a module (from a working directory whose specs/ is the example spec directory).
# shellcheck shell=bash

customer_last_body() { # path: the body of the journal's last request to path, compact
  admin "$url/__sandbox/journal" |
    jq -c --arg p "$1" '[.requests[] | select(.path == $p)] | last | .body | fromjson'
}

admin -X DELETE "$url/__sandbox/journal" >/dev/null
run customer list -o raw
expect_status "customer list" 0
body=$(customer_last_body /api/elasticsearch/outside/es/customer/searchList)
[ "$body" = '{"pageNum":1,"pageSize":10}' ] && ok "customer list sends page 1 of 10 only" || bad "customer list sends page 1 of 10 only" "$body"
customer_id=$(printf '%s' "$out" | jq -r '.list[0].id')
customer_name=$(printf '%s' "$out" | jq -r '.list[0].name')
[ -n "$customer_id" ] && [ "$customer_id" != null ] && ok "a customer id" || bad "a customer id" "$out"

run customer list --keyword "$customer_name" -o table
expect_status "customer list as a table" 0
expect_in "the customer table has its headers" "$out" "客户负责人"
expect_in "the customer table finds the customer" "$out" "$customer_name"

run customer linkman search --customer-id "$customer_id" -o raw
expect_status "customer linkman search" 0
n=$(printf '%s' "$out" | jq '.list | length')
[ "$n" -ge 1 ] && ok "the customer has contacts" || bad "the customer has contacts" "$out"
run customer linkman search --customer-id "$customer_id" --is-main 1 -o table
expect_in "the main contact is marked" "$out" "是否为主联系人"

run customer address list --customer-id "$customer_id" -o table
expect_status "customer address list" 0
expect_in "the address table has its headers" "$out" "是否是主地址"
run customer address list
expect_status "customer address list without --customer-id" 1
expect_in "the missing customer id is named" "$err" "Error: --customer-id is required"

run customer field list -o table
expect_status "customer field list" 0
expect_in "the field table marks required fields" "$out" "| 是 "

# A new customer, its serial number checked first; a second one with that number is refused.
serial="E2E-$$"
run customer create --name "端到端客户" --lm-phone 13900000000 --lm-name "测试" --serial-number "$serial" -o raw
expect_status "customer create" 0
new_id=$(printf '%s' "$out" | jq -r '.id')
[ "$(journal_count /customer/unique)" = "1" ] && ok "create checks the serial number first" || bad "create checks the serial number first"
run customer create --name "又一个" --lm-phone 1 --serial-number "$serial"
expect_status "a taken serial number" 1
expect_in "the taken serial number is named" "$err" "Error: customer serialNumber \"$serial\" 已存在 (use --force to skip this check)"

run customer update submit --id "$new_id" --city "杭州市" --name "端到端客户改" -o raw
expect_status "customer update submit" 0
expect_in "the update reports progress" "$err" "✓ Customer updated successfully"
printf '%s' "$out" | jq -e true >/dev/null && ok "customer update -o raw prints only the answer" || bad "customer update -o raw prints only the answer" "$out"
run customer list --serial-number "$serial" -o raw
[ "$(printf '%s' "$out" | jq -r '.list[0].name')" = "端到端客户改" ] && ok "the update changed the customer" || bad "the update changed the customer" "$out"
[ "$(printf '%s' "$out" | jq -r '.list[0].customerAddress.adCity')" = "杭州市" ] && ok "the update set the address" || bad "the update set the address" "$out"

# Products: the search, a customer's products, the catalogue and a new product.
admin -X DELETE "$url/__sandbox/journal" >/dev/null
run product search -o table
expect_status "product search" 0
expect_in "the product table has its headers" "$out" "产品编号"
body=$(customer_last_body /api/elasticsearch/outside/es/product/pageList)
[ "$body" = '{"isDescending":true,"pageNum":1,"pageSize":10,"sortCondition":"createTime"}' ] && ok "product search sends its defaults" || bad "product search sends its defaults" "$body"

run product catalog list --page-size 50 -o table
expect_status "product catalog list" 0
expect_in "the catalogue shows directories" "$out" "目录"
# Catalogue ids lie above 2^53, which jq would round: take the first one from the text.
catalog_id=$("$cli" product catalog list --con-data 1 -o raw 2>/dev/null | grep -o '"list":\[{[^{}]*"id":[0-9]*' | grep -o '[0-9]*$')
[ -n "$catalog_id" ] && [ "$catalog_id" != null ] && ok "a product type" || bad "a product type"

run product create --name "端到端水泵" --customer-id "$customer_id" --catalog-id "$catalog_id" -o raw
expect_status "product create" 0
run product list-link-customer --customer-id "$customer_id" --page-size 100 -o raw
expect_in "the new product belongs to the customer" "$out" "端到端水泵"
run product list-link-customer --customer-id "$customer_id" --page-size 100 -o table
expect_in "the customer's products as a table" "$out" "端到端水泵"
run product field list -o table
expect_status "product field list" 0
run product catalog field list -o raw
expect_status "product catalog field list" 0

# Labels: only with a spec directory that declares the label service.
repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/../../.." && pwd)
label_dir="$work/label-work"
mkdir -p "$label_dir"
ln -s "$repo/examples/specs" "$label_dir/specs"
run label list --biz-type task
expect_status "label list without the example specs" 1
expect_in "the label service is not built in" "$err" "Error: service method not found: label label-query list"
pushd "$label_dir" >/dev/null || exit 1
run label list --biz-type " Task " -o raw
expect_status "label list from the example specs" 0
expect_in "label list gives the task groups" "$out" '"groupName"'
[ "$(customer_last_body /api/label/outside/pc/label/group/list | jq -r '.bizType + " " + .appId')" = "TASK TASK" ] && ok "label list sends the business type" || bad "label list sends the business type"
run label list --biz-type task -o table
expect_in "label list flattens tags into a table" "$out" "标签分组"
expect_in "label list shows the tags" "$out" "加急"
run label list --biz-type warehouse
expect_status "an unsupported type" 1
expect_in "an unsupported type is refused" "$err" 'unsupported --biz-type "warehouse" (supported: customer, event, part, product, task)'
popd >/dev/null || exit 1
