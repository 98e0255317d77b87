#include "sandbox/catalogue.h"

#include <algorithm>

#include "sandbox/dataset.h"
#include "sandbox/modules.h"
#include "sandbox/rng.h"
#include "sandbox/values.h"

namespace qor::sandbox {

namespace {

constexpr Envelope kCommon = Envelope::kCommon;
constexpr Envelope kUser = Envelope::kUser;
constexpr Envelope kNone = Envelope::kNone;
constexpr Access kToken = Access::kToken;
constexpr Access kOpen = Access::kOpen;

// The built-in catalogue's methods (service, resource, method, HTTP method, full path,
// envelope, access, safety), then the endpoints outside it.
// clang-format off
const Route kRoutes[] = {
    {"customer", "customer-mutation", "create", "POST", "/customer/create", kCommon, kToken, "write"},
    {"customer", "customer-mutation", "update", "POST", "/customer/update", kCommon, kToken, "write"},
    {"customer", "customer-query", "address-list-by-customer", "GET", "/customer/address/list", kNone, kToken, "read"},
    {"customer", "customer-query", "field-list", "GET", "/customer/getCustomerFields", kCommon, kToken, "read"},
    {"customer", "customer-query", "linkman-search-by-customer", "POST", "/api/elasticsearch/outside/es/linkman/searchLinkManByTid", kCommon, kToken, "read"},
    {"customer", "customer-query", "search-list", "POST", "/api/elasticsearch/outside/es/customer/searchList", kCommon, kToken, "read"},
    {"customer", "customer-query", "task-create-customer-search", "POST", "/api/elasticsearch/outside/es/customer/task/option", kCommon, kToken, "read"},
    {"customer", "customer-query", "unique-check", "POST", "/customer/unique", kNone, kToken, "read"},
    {"event", "event-mutation", "create", "POST", "/event/createInner", kNone, kToken, "write"},
    {"event", "event-mutation", "update", "POST", "/event/update", kNone, kToken, "write"},
    {"event", "event-query", "detail", "GET", "/event/view/info", kCommon, kToken, "read"},
    {"event", "event-query", "edit-info", "GET", "/event/edit/info", kCommon, kToken, "read"},
    {"event", "event-query", "field-list", "GET", "/setting/getEventTemplateFieldList", kCommon, kToken, "read"},
    {"event", "event-query", "page-info", "POST", "/event/list/page/info", kCommon, kToken, "read"},
    {"event", "event-query", "search", "POST", "/event/list/page", kCommon, kToken, "read"},
    {"event", "event-query", "type-list", "GET", "/event/type", kCommon, kToken, "read"},
    {"paas", "app-template", "list", "GET", "/api/paas/outside/pc/appTemplate/list", kCommon, kToken, "read"},
    {"paas", "app", "forms", "GET", "/api/paas/outside/pc/app/getAllForm", kCommon, kToken, "read"},
    {"paas", "card", "all-fields", "GET", "/api/paas/outside/pc/cardInfo/getAllFieldList", kCommon, kToken, "read"},
    {"paas", "card", "delete", "POST", "/api/paas/outside/pc/card/delete", kCommon, kToken, "destructive"},
    {"paas", "card", "list", "GET", "/api/paas/outside/pc/card/get", kCommon, kToken, "read"},
    {"paas", "card", "related-create", "POST", "/api/paas/outside/pc/cardInfo/batchCreateRelatedData", kCommon, kToken, "write"},
    {"paas", "card", "related-delete", "POST", "/api/paas/outside/pc/cardInfo/deleteRelatedData", kCommon, kToken, "destructive"},
    {"paas", "card", "related-list", "POST", "/api/paas/outside/pc/cardInfo/getRelatedDataList", kCommon, kToken, "read"},
    {"paas", "card", "save-settings", "POST", "/api/paas/outside/pc/cardInfo/batchCreateSetting", kCommon, kToken, "write"},
    {"paas", "card", "settings", "GET", "/api/paas/outside/pc/cardInfo/getListByFormBizId", kCommon, kToken, "read"},
    {"paas", "card", "update", "POST", "/api/paas/outside/pc/card/update", kCommon, kToken, "write"},
    {"paas", "data-view", "add", "POST", "/api/paas/outside/pc/dataView/add", kCommon, kToken, "write"},
    {"paas", "data-view", "edit", "POST", "/api/paas/outside/pc/dataView/edit", kCommon, kToken, "write"},
    {"paas", "data-view", "get", "GET", "/api/paas/outside/pc/dataView/get", kCommon, kToken, "read"},
    {"paas", "data-view", "list", "POST", "/api/paas/outside/pc/dataView/getList", kCommon, kToken, "read"},
    {"paas", "data-view", "remove", "GET", "/api/paas/outside/pc/dataView/remove", kCommon, kToken, "destructive"},
    {"paas", "data-view", "search-board-data", "POST", "/api/paas/outside/pc/dataView/searchBoardViewData", kCommon, kToken, "read"},
    {"paas", "field", "all-list", "GET", "/api/paas/outside/pc/formField/getAllTemplateList", kCommon, kToken, "read"},
    {"paas", "field", "all-list-v2", "GET", "/api/paas/outside/pc/formField/getAllTemplateList/v2", kCommon, kToken, "read"},
    {"paas", "field", "app-template-tree", "GET", "/api/paas/outside/pc/formField/getAllTemplateInfoList", kCommon, kToken, "read"},
    {"paas", "field", "attachment-fields", "GET", "/api/paas/outside/pc/formField/getAttachmentFieldInfoList", kCommon, kToken, "read"},
    {"paas", "field", "back-gray", "GET", "/api/paas/outside/pc/formField/getPaasBackGray", kCommon, kToken, "read"},
    {"paas", "field", "fields-by-template", "GET", "/api/paas/outside/pc/formField/getFieldsByTemplate", kCommon, kToken, "read"},
    {"paas", "field", "have-data-templates", "GET", "/api/paas/outside/pc/formField/getHaveDateTemplate", kCommon, kToken, "read"},
    {"paas", "field", "process-forms", "GET", "/api/paas/outside/pc/formField/selectProcessForm", kCommon, kToken, "read"},
    {"paas", "field", "product-fields", "GET", "/api/paas/outside/pc/formField/getProductFieldList", kCommon, kToken, "read"},
    {"paas", "field", "related-fields", "GET", "/api/paas/outside/pc/formField/getRelatedFieldList", kCommon, kToken, "read"},
    {"paas", "field", "related-text", "POST", "/api/paas/outside/pc/formField/getRelatedTextValue", kCommon, kToken, "read"},
    {"paas", "field", "required", "GET", "/api/paas/outside/pc/formField/field/required", kCommon, kToken, "read"},
    {"paas", "field", "select-info", "POST", "/api/paas/outside/pc/formField/getSelectInfo", kCommon, kToken, "read"},
    {"paas", "field", "sms-fields", "GET", "/api/paas/outside/pc/formField/getSmsFormField", kCommon, kToken, "read"},
    {"paas", "flow-version", "condition", "POST", "/api/paas/outside/pc/processor/version/line/condition/expression", kCommon, kToken, "read"},
    {"paas", "flow-version", "condition-new", "GET", "/api/paas/outside/pc/processor/version/line/condition/expression/new", kCommon, kToken, "read"},
    {"paas", "flow-version", "create", "POST", "/api/paas/outside/pc/processor/version/create", kCommon, kToken, "write"},
    {"paas", "flow-version", "current", "GET", "/api/paas/outside/pc/processor/version/template/current", kCommon, kToken, "read"},
    {"paas", "flow-version", "delete", "POST", "/api/paas/outside/pc/processor/version/delete", kCommon, kToken, "destructive"},
    {"paas", "flow-version", "edit", "POST", "/api/paas/outside/pc/processor/version/edit", kCommon, kToken, "write"},
    {"paas", "flow-version", "enable", "POST", "/api/paas/outside/pc/processor/version/enable", kCommon, kToken, "write"},
    {"paas", "flow-version", "list", "GET", "/api/paas/outside/pc/processor/version/template/all", kCommon, kToken, "read"},
    {"paas", "flow", "approve", "POST", "/api/paas/outside/pc/processor/finished", kCommon, kToken, "write"},
    {"paas", "flow", "attribute", "GET", "/api/paas/outside/pc/processor/getAttribute", kCommon, kToken, "read"},
    {"paas", "flow", "back-free", "POST", "/api/paas/outside/pc/processor/backFree", kCommon, kToken, "write"},
    {"paas", "flow", "back-nodes", "GET", "/api/paas/outside/pc/processor/back/nodes", kCommon, kToken, "read"},
    {"paas", "flow", "back-to-me", "POST", "/api/paas/outside/pc/processor/backToMe", kCommon, kToken, "write"},
    {"paas", "flow", "batch-transfer", "POST", "/api/paas/outside/pc/processor/batchTransfer", kCommon, kToken, "write"},
    {"paas", "flow", "buttons", "GET", "/api/paas/outside/pc/processor/flow/button/new", kCommon, kToken, "read"},
    {"paas", "flow", "buttons-instance", "GET", "/api/paas/outside/pc/processor/flow/button", kCommon, kToken, "read"},
    {"paas", "flow", "countersign", "POST", "/api/paas/outside/pc/processor/flow/countersign", kCommon, kToken, "write"},
    {"paas", "flow", "deploy", "POST", "/api/paas/outside/pc/processor/deployment", kCommon, kToken, "write"},
    {"paas", "flow", "flow-info", "POST", "/api/paas/outside/pc/processor/flow/info", kCommon, kToken, "read"},
    {"paas", "flow", "get", "GET", "/api/paas/outside/pc/processor/get", kCommon, kToken, "read"},
    {"paas", "flow", "log", "GET", "/api/paas/outside/pc/processor/flow/log/new", kCommon, kToken, "read"},
    {"paas", "flow", "log-instance", "GET", "/api/paas/outside/pc/processor/flow/log", kCommon, kToken, "read"},
    {"paas", "flow", "log-progress", "GET", "/api/paas/outside/pc/processor/flow/log/progress", kCommon, kToken, "read"},
    {"paas", "flow", "log-pure-form", "GET", "/api/paas/outside/pc/processor/flow/log/pureForm", kCommon, kToken, "read"},
    {"paas", "flow", "pause", "POST", "/api/paas/outside/pc/processor/pause", kCommon, kToken, "write"},
    {"paas", "flow", "redeploy", "POST", "/api/paas/outside/pc/processor/reDeployment", kCommon, kToken, "write"},
    {"paas", "flow", "resume", "POST", "/api/paas/outside/pc/processor/pause/recover", kCommon, kToken, "write"},
    {"paas", "flow", "split-form", "POST", "/api/paas/outside/pc/processor/splitForm", kCommon, kToken, "write"},
    {"paas", "flow", "start", "GET", "/api/paas/outside/pc/processor/start", kCommon, kToken, "write"},
    {"paas", "flow", "template-ids", "GET", "/api/paas/outside/pc/processor/flow-template-ids", kCommon, kToken, "read"},
    {"paas", "flow", "urge", "POST", "/api/paas/outside/pc/processor/urge", kCommon, kToken, "write"},
    {"paas", "form", "api-request", "POST", "/api/paas/outside/pc/formContent/api/request", kCommon, kToken, "read"},
    {"paas", "form", "batch-get", "POST", "/api/paas/outside/pc/formContent/getFormContentByBizIds", kCommon, kToken, "read"},
    {"paas", "form", "batch-task-progress", "GET", "/api/paas/outside/pc/formContent/batch/edit/task/{taskId}/progress", kCommon, kToken, "read"},
    {"paas", "form", "batch-update", "POST", "/api/paas/outside/pc/formContent/batchUpdateValue", kCommon, kToken, "write"},
    {"paas", "form", "batch-update-mq", "POST", "/api/paas/outside/pc/formContent/batchUpdateValueMq", kCommon, kToken, "write"},
    {"paas", "form", "batch-with-flow-log", "POST", "/api/paas/outside/pc/formContent/getFormContentAndFlowLog", kCommon, kToken, "read"},
    {"paas", "form", "create", "POST", "/api/paas/outside/pc/formContent/editWfFormContent", kCommon, kToken, "write"},
    {"paas", "form", "delete", "POST", "/api/paas/outside/pc/formContent/deleteBatch", kCommon, kToken, "destructive"},
    {"paas", "form", "finish-content", "POST", "/api/paas/outside/pc/processor/finishedFlowContent/new", kCommon, kToken, "write"},
    {"paas", "form", "formula-value", "POST", "/api/paas/outside/pc/formContent/getFormulaVale", kCommon, kToken, "read"},
    {"paas", "form", "get", "GET", "/api/paas/outside/pc/formContent/getOneByBizId", kCommon, kToken, "read"},
    {"paas", "form", "get-for-print", "GET", "/api/paas/outside/pc/formContent/getOneByBizIdForPrint", kCommon, kToken, "read"},
    {"paas", "form", "get-sn", "GET", "/api/paas/outside/pc/formContent/getSnByContentBizId", kCommon, kToken, "read"},
    {"paas", "form", "save", "POST", "/api/paas/outside/pc/formContent/editWfFormContent", kCommon, kToken, "write"},
    {"paas", "form", "search", "POST", "/api/paas/outside/es/formContent/searchList", kCommon, kToken, "read"},
    {"paas", "form", "start-content", "POST", "/api/paas/outside/pc/processor/startFlowContent", kCommon, kToken, "write"},
    {"paas", "outer-form", "delete-phone", "POST", "/api/paas/outside/pc/form/admin/outer/setting/phone/delete", kCommon, kToken, "destructive"},
    {"paas", "outer-form", "get-field-setting", "GET", "/api/paas/outside/pc/form/admin/outer/setting/field", kCommon, kToken, "read"},
    {"paas", "outer-form", "get-setting", "GET", "/api/paas/outside/pc/form/admin/outer/setting/get", kCommon, kToken, "read"},
    {"paas", "outer-form", "list-phone", "GET", "/api/paas/outside/pc/form/admin/outer/setting/phone/list", kCommon, kToken, "read"},
    {"paas", "outer-form", "reset-pwd", "POST", "/api/paas/outside/pc/form/admin/outer/setting/pwd/reset", kCommon, kToken, "write"},
    {"paas", "outer-form", "save-field-setting", "POST", "/api/paas/outside/pc/form/admin/outer/setting/field/save", kCommon, kToken, "write"},
    {"paas", "outer-form", "save-phone", "POST", "/api/paas/outside/pc/form/admin/outer/setting/phone/save", kCommon, kToken, "write"},
    {"paas", "outer-form", "save-setting", "POST", "/api/paas/outside/pc/form/admin/outer/setting/save", kCommon, kToken, "write"},
    {"paas", "outer-form", "share", "POST", "/api/paas/outside/pc/form/admin/outer/share", kCommon, kToken, "write"},
    {"paas", "outer-form", "switch", "POST", "/api/paas/outside/pc/form/admin/outer/setting/switch", kCommon, kToken, "write"},
    {"paas", "print", "all", "GET", "/api/paas/outside/pc/form/admin/print/setting/all", kCommon, kToken, "read"},
    {"paas", "print", "button", "GET", "/api/paas/outside/pc/form/admin/print/setting/button", kCommon, kToken, "read"},
    {"paas", "print", "button-biz-ids", "GET", "/api/paas/outside/pc/form/admin/print/setting/buttonBizId", kCommon, kToken, "read"},
    {"paas", "print", "button-new", "GET", "/api/paas/outside/pc/form/admin/print/setting/buttonNew", kCommon, kToken, "read"},
    {"paas", "print", "delete", "POST", "/api/paas/outside/pc/form/admin/print/setting/delete", kCommon, kToken, "destructive"},
    {"paas", "print", "fields", "GET", "/api/paas/outside/pc/form/admin/print/setting/field", kCommon, kToken, "read"},
    {"paas", "print", "get", "GET", "/api/paas/outside/pc/form/admin/print/setting/get", kCommon, kToken, "read"},
    {"paas", "print", "init-template", "GET", "/api/paas/outside/pc/form/admin/print/setting/initPrintTemplate", kCommon, kToken, "write"},
    {"paas", "print", "nodes", "GET", "/api/paas/outside/pc/form/admin/print/setting/node/all", kCommon, kToken, "read"},
    {"paas", "print", "save", "POST", "/api/paas/outside/pc/form/admin/print/setting/save", kCommon, kToken, "write"},
    {"paas", "print", "update", "POST", "/api/paas/outside/pc/form/admin/print/setting/update", kCommon, kToken, "write"},
    {"paas", "return-visit", "evaluates", "GET", "/api/paas/outside/pc/returnVisit/getEvaluates", kCommon, kToken, "read"},
    {"paas", "return-visit", "list-by-form", "GET", "/api/paas/outside/pc/returnVisit/getListByFormBizId", kCommon, kToken, "read"},
    {"paas", "return-visit", "list-by-node", "GET", "/api/paas/outside/pc/returnVisit/getListByNodeTemplateBizId", kCommon, kToken, "read"},
    {"paas", "return-visit", "save-settings", "POST", "/api/paas/outside/pc/returnVisit/batchCreateSetting", kCommon, kToken, "write"},
    {"paas", "return-visit", "send-msg", "POST", "/api/paas/outside/pc/returnVisit/sendMsg", kCommon, kToken, "write"},
    {"paas", "rule", "advanced-get", "GET", "/api/paas/outside/pc/paas/config/advanced/get", kCommon, kToken, "read"},
    {"paas", "rule", "advanced-save", "POST", "/api/paas/outside/pc/paas/config/advanced/save", kCommon, kToken, "write"},
    {"paas", "rule", "advanced-save-key", "POST", "/api/paas/outside/pc/paas/config/advanced/saveKey", kCommon, kToken, "write"},
    {"paas", "rule", "auth-edit", "POST", "/api/paas/outside/pc/form/auth/editFormAuth", kCommon, kToken, "write"},
    {"paas", "rule", "auth-get", "GET", "/api/paas/outside/pc/form/auth/getFormAuth", kCommon, kToken, "read"},
    {"paas", "rule", "cur-user-auth", "GET", "/api/paas/outside/pc/form/auth/getCurUserFormAuth", kCommon, kToken, "read"},
    {"paas", "rule", "link-admin-setting", "GET", "/api/paas/outside/pc/link/defaultValue/adminSetting/get", kCommon, kToken, "read"},
    {"paas", "rule", "link-default-get", "GET", "/api/paas/outside/pc/link/defaultValue/get", kCommon, kToken, "read"},
    {"paas", "rule", "link-default-save", "POST", "/api/paas/outside/pc/link/defaultValue/save", kCommon, kToken, "write"},
    {"paas", "tag", "content-get", "POST", "/api/paas/outside/pc/paasTagFormContent/selectByBizIdAndTenantId", kCommon, kToken, "read"},
    {"paas", "tag", "content-remove", "POST", "/api/paas/outside/pc/paasTagFormContent/removeByBizId", kCommon, kToken, "destructive"},
    {"paas", "tag", "content-save-batch", "POST", "/api/paas/outside/pc/paasTagFormContent/saveOrUpdateBatch", kCommon, kToken, "write"},
    {"paas", "tag", "navigation", "GET", "/api/paas/outside/pc/tag/selectTagNavigationBar", kCommon, kToken, "read"},
    {"paas", "tag", "remove", "POST", "/api/paas/outside/pc/tag/remove", kCommon, kToken, "destructive"},
    {"paas", "tag", "save", "POST", "/api/paas/outside/pc/tag/save", kCommon, kToken, "write"},
    {"paas", "tag", "save-batch", "POST", "/api/paas/outside/pc/tag/saveBatch", kCommon, kToken, "write"},
    {"paas", "tag", "select-list", "GET", "/api/paas/outside/pc/tag/selectList", kCommon, kToken, "read"},
    {"paas", "tag", "switch-get", "POST", "/api/paas/outside/pc/tag/selectTagSwitchState", kCommon, kToken, "read"},
    {"paas", "tag", "switch-set", "POST", "/api/paas/outside/pc/tag/setTagSwitchState", kCommon, kToken, "write"},
    {"paas", "tag", "update", "POST", "/api/paas/outside/pc/tag/update", kCommon, kToken, "write"},
    {"paas", "template", "add-fields", "POST", "/api/paas/outside/pc/formField/innerCreatFormFieldList", kCommon, kToken, "write"},
    {"paas", "template", "all-node-fields", "GET", "/api/paas/outside/pc/formField/getAllNodeField", kCommon, kToken, "read"},
    {"paas", "template", "check-state", "GET", "/api/paas/outside/pc/formField/checkTemplateState", kCommon, kToken, "read"},
    {"paas", "template", "create", "POST", "/api/paas/outside/pc/formField/createOneTemplate", kCommon, kToken, "write"},
    {"paas", "template", "create-custom", "POST", "/api/paas/outside/pc/formField/customTemplate", kCommon, kToken, "write"},
    {"paas", "template", "create-pure-flow-template", "POST", "/api/paas/outside/pc/formField/createPureFlowTemplate", kCommon, kToken, "write"},
    {"paas", "template", "delete", "GET", "/api/paas/outside/pc/formField/logicDeleteTemplate", kCommon, kToken, "destructive"},
    {"paas", "template", "fields", "GET", "/api/paas/outside/pc/formField/getFormFieldInfo", kCommon, kToken, "read"},
    {"paas", "template", "get", "GET", "/api/paas/outside/pc/formField/getOneTemplate", kCommon, kToken, "read"},
    {"paas", "template", "node-fields", "GET", "/api/paas/outside/pc/formField/node/getNodeFormFieldInfo/new", kCommon, kToken, "read"},
    {"paas", "template", "save-fields", "POST", "/api/paas/outside/pc/formField/creatFormFieldList", kCommon, kToken, "destructive"},
    {"part", "part-query", "detail", "GET", "/partV2/category/get", kNone, kToken, "read"},
    {"part", "part-query", "field-list", "GET", "/partV2/category/partField", kCommon, kToken, "read"},
    {"part", "part-query", "search", "POST", "/partV2/category/listData", kNone, kToken, "read"},
    {"part", "part-personal-query", "holding", "POST", "/partV2/repertory/person/getListByUserAndSparepartIds", kCommon, kToken, "read"},
    {"part", "part-personal-query", "search", "POST", "/partV2/repertory/person/list", kNone, kToken, "read"},
    {"part", "part-personal-query", "stock-record", "GET", "/partV2/repertory/person/stockRecord", kNone, kToken, "read"},
    {"part", "part-personal-query", "use-record", "POST", "/partV2/repertory/person/useRecord", kNone, kToken, "read"},
    {"part", "part-personal-query", "users", "GET", "/partV2/repertory/users", kNone, kToken, "read"},
    {"part", "part-repertory-query", "stock-distribution", "GET", "/partV2/category/stock/{sparepartId}", kNone, kToken, "read"},
    {"part", "part-repertory-query", "stock-search", "POST", "/partV2/repertory/list", kNone, kToken, "read"},
    {"product", "product-mutation", "product-create", "POST", "/api/customer/outside/pc/customer/product/create/action", kCommon, kToken, "write"},
    {"product", "product-query", "catalog-field-select", "GET", "/api/customer/outside/pc/catalog/setting/select", kCommon, kToken, "read"},
    {"product", "product-query", "catalog-page-list", "POST", "/api/customer/outside/pc/catalog/pageList", kCommon, kToken, "read"},
    {"product", "product-query", "field-list", "GET", "/api/customer/outside/pc/getProductFields", kCommon, kToken, "read"},
    {"product", "product-query", "product-list-by-customer", "POST", "/api/customer/outside/pc/product/list", kNone, kToken, "read"},
    {"product", "product-query", "search-list", "POST", "/api/elasticsearch/outside/es/product/pageList", kCommon, kToken, "read"},
    {"task", "task-mutation", "alloc", "POST", "/api/task/outside/pc/task/allot", kCommon, kToken, "write"},
    {"task", "task-mutation", "alloc-confirm", "POST", "/task/confirmAllotTo", kCommon, kToken, "write"},
    {"task", "task-mutation", "create", "POST", "/api/task/outside/pc/task/create", kCommon, kToken, "write"},
    {"task", "task-mutation", "create-check-approve", "POST", "/api/task/outside/pc/task/approve/checkCreateNeedApprove", kCommon, kToken, "write"},
    {"task", "task-mutation", "create-check-vip-approve", "POST", "/api/app/outside/taskVipApprove/checkNeedVipApprove", kCommon, kToken, "write"},
    {"task", "task-mutation", "edit", "POST", "/api/task/outside/pc/task/edit", kCommon, kToken, "write"},
    {"task", "task-query", "allot-user-search", "POST", "/pc/task/select/user/search", kCommon, kToken, "read"},
    {"task", "task-query", "detail", "GET", "/task/viewV2/init", kCommon, kToken, "read"},
    {"task", "task-query", "field-common", "GET", "/setting/taskType/getCommon", kCommon, kToken, "read"},
    {"task", "task-query", "field-list", "GET", "/setting/taskType/getAllFields", kCommon, kToken, "read"},
    {"task", "task-query", "search", "POST", "/api/elasticsearch/outside/es/task/search", kCommon, kToken, "read"},
    {"task", "task-query", "type-list", "GET", "/task/type", kCommon, kToken, "read"},
    {"task", "task-review", "dynamic", "POST", "/api/task/outside/pc/task/queryCustomerReviewInfo", kCommon, kToken, "read"},
    {"task", "task-review", "init", "GET", "/api/task/outside/task/list/review/init", kCommon, kToken, "read"},
    {"task", "task-review", "satisfaction-fields", "GET", "/api/task/outside/satisfaction/fields", kCommon, kToken, "read"},
    {"task", "task-review", "search", "POST", "/api/elasticsearch/outside/es/task/pc/list/review", kCommon, kToken, "read"},
    {"user", "auth", "check-token", "GET", "/api/user/outside/checkToken", kUser, kOpen, "read"},
    {"user", "auth", "password-login", "POST", "/api/user/outside/multi/pc/login_new", kUser, kOpen, "write"},
    {"user", "auth", "sso-login", "POST", "/api/user/outside/sso/oauth2/login_new", kUser, kOpen, "write"},
    {"user", "auth", "switch-candidates", "GET", "/api/user/outside/multi/is", kUser, kToken, "read"},
    {"user", "auth", "switch-tenant", "POST", "/api/user/outside/multi/switch_new", kUser, kToken, "write"},
    // The account service beyond the catalogue.
    {"user", "account", "exclusive-by-org-code", "GET", "/api/user/outside/exclusive/config/orgCode", kUser, kOpen, "read"},
    {"user", "account", "exclusive-by-domain", "GET", "/api/user/outside/exclusive/config/domain", kUser, kOpen, "read"},
    {"user", "account", "oauth2-prepare", "GET", "/api/user/outside/sso/oauth2/prepare", kUser, kOpen, "read"},
    {"user", "account", "session-prepare", "POST", "/api/user/outside/auth/session/prepare", kUser, kOpen, "write"},
    {"user", "account", "session-poll", "GET", "/api/user/outside/auth/session/poll", kUser, kOpen, "read"},
    {"user", "account", "multi-login", "POST", "/api/user/outside/multi/login_new", kUser, kOpen, "write"},
    // The execution log.
    {"voice", "exec-log", "report", "POST", "/api/voice/outside/cli/execLog", kUser, kToken, "write"},
};
// clang-format on

std::vector<std::string_view> Segments(std::string_view path) {
  std::vector<std::string_view> out;
  while (!path.empty()) {
    if (path.front() == '/') {
      path.remove_prefix(1);
      continue;
    }
    auto slash = path.find('/');
    out.push_back(path.substr(0, slash));
    if (slash == std::string_view::npos) break;
    path.remove_prefix(slash);
  }
  return out;
}

bool IsParam(std::string_view seg) {
  return seg.size() > 2 && seg.front() == '{' && seg.back() == '}';
}

// Whether a request path matches a route path, collecting parameter values.
bool PathMatches(std::string_view pattern, std::string_view path,
                 std::vector<std::string>& params) {
  if (pattern.find('{') == std::string_view::npos) return pattern == path;
  auto want = Segments(pattern), have = Segments(path);
  if (want.size() != have.size()) return false;
  std::vector<std::string> found;
  for (std::size_t i = 0; i < want.size(); ++i) {
    if (IsParam(want[i])) {
      found.emplace_back(have[i]);
    } else if (want[i] != have[i]) {
      return false;
    }
  }
  params = std::move(found);
  return true;
}

std::uint64_t NewGenericId(const Dataset& d, std::size_t n) {
  return 4611686018427387905ULL +
         (Mix(d.seed() + static_cast<std::uint64_t>(d.letter())) % 1000000) * 1000 + n;
}

}  // namespace

RouteTable::RouteTable() {
  HandlerMap handlers;
  AddTaskHandlers(handlers);
  AddEventHandlers(handlers);
  AddCustomerHandlers(handlers);
  AddProductHandlers(handlers);
  AddPartHandlers(handlers);
  AddPaasHandlers(handlers);
  AddAccountHandlers(handlers);
  for (const Route& r : kRoutes) {
    Route copy = r;
    std::string key = std::string(r.resource) + " " + std::string(r.method);
    auto it = handlers.find(key);
    copy.handler = it != handlers.end() ? it->second : GenericHandler;
    routes_.push_back(copy);
  }
}

const Route* RouteTable::Find(std::string_view method, std::string_view path,
                              std::vector<std::string>& params, bool& pathKnown) const {
  pathKnown = false;
  for (const Route& r : routes_) {
    std::vector<std::string> found;
    if (!PathMatches(r.path, path, found)) continue;
    pathKnown = true;
    if (r.http == method) {
      params = std::move(found);
      return &r;
    }
  }
  return nullptr;
}

const RouteTable& Routes() {
  static const RouteTable table;
  return table;
}

Reply GenericHandler(Call& c) {
  auto& store = c.data.generic[std::string(c.resource)];
  if (c.safety == "read") {
    json::array list;
    for (std::size_t k = 0; k < 2; ++k) {
      list.push_back(json::object{{"id", NewGenericId(c.data, k)},
                                  {"bizId", c.data.UUIDFor(kSaltGeneric, k)},
                                  {"name", std::string(c.resource) + " " + std::to_string(k + 1)}});
    }
    for (const auto& item : store)
      list.push_back(item);
    auto n = static_cast<std::int64_t>(list.size());
    return Ok(json::object{{"list", std::move(list)}, {"total", n}});
  }
  // The IDs a request names: query values and the body's id-like members (or its list items).
  std::vector<std::string> ids;
  for (const auto& [k, v] : c.req.params) {
    if (k == "id" || k.ends_with("Id") || k.ends_with("BizId")) ids.push_back(v);
  }
  if (const auto* o = c.body.if_object()) {
    for (const auto& [k, v] : *o) {
      std::string key(k);
      if (key == "id" || key == "bizId" || key.ends_with("Id") || key.ends_with("BizId")) {
        for (auto& t : TextList(&v))
          ids.push_back(t);
      }
    }
  } else if (c.body.is_array()) {
    for (auto& t : TextList(&c.body))
      ids.push_back(t);
  }
  if (c.safety == "destructive") {
    std::size_t before = store.size();
    json::array kept;
    for (auto& item : store) {
      bool named = std::find(ids.begin(), ids.end(), Text(item, "id")) != ids.end() ||
                   std::find(ids.begin(), ids.end(), Text(item, "bizId")) != ids.end();
      if (!named) kept.push_back(item);
    }
    store = std::move(kept);
    return Ok(json::object{{"removed", static_cast<std::int64_t>(before - store.size())}});
  }
  std::size_t n = 2 + store.size();
  json::object record{{"id", NewGenericId(c.data, n)},
                      {"bizId", c.data.UUIDFor(kSaltGeneric, n)},
                      {"method", c.method},
                      {"createTime", c.data.Now()}};
  json::object query;
  for (const auto& [k, v] : c.req.params)
    query[k] = v;
  record["query"] = std::move(query);
  record["body"] = c.body;
  store.push_back(record);
  return Ok(json::object{{"id", record["id"]}, {"bizId", record["bizId"]}});
}

}  // namespace qor::sandbox
