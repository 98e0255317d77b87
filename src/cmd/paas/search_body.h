// The request body of `paas form search`: built from the quick flags, or a complete body made
// acceptable to the service, and the shortcut filters laid over either.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "errors/error.h"

namespace qor::cmd::paas {

// The body of the quick flags: "templateBizId" (trimmed; "template-biz-id is required when
// --data/--file is not provided" when empty), "pageNum" (1 for 0 or less), "pageSize" (100 for
// 0 or less), "restoreFormValueFromEs", "tableIndexListFlag" and "needButtonFlag" true, the
// empty condition and status lists, and "appId", "keyword" (trimmed) and "searchCondition"
// (every value split at commas, trimmed, empty and repeated names dropped) when not empty;
// keys in ascending order.
Result<std::string> BuildFormSearchPayload(std::string_view templateBizID, std::string_view appID,
                                           std::string_view keyword,
                                           const std::vector<std::string>& searchCondition,
                                           int pageNum, int pageSize);

// A complete body made acceptable: "templateBizId" and "appId" filled from the arguments where
// the body has none, "pageNum" and "pageSize" replaced where they are no integer above 0, and in
// "conditions", "systemConditions", "connectorConditions" and "authOrConditions" each
// condition's "property" taken from its "fieldName" where missing and its "operator"
// normalised (NormalizeOperator). The body as given, byte for byte, when nothing changed.
// Fails with "decode form search payload: %w", "%s must be an array", "%s[%d] must be an
// object", "%s[%d].property is required; use property, not fieldName, in PaaS advanced search
// conditions" or "marshal normalized form search payload: %w".
Result<std::string> NormalizeFormSearchPayload(const std::string& body,
                                               std::string_view templateBizID,
                                               std::string_view appID, int pageNum, int pageSize);

// The operator the service expects: the known operators in trimmed lower case, "multiSelect",
// "not_eq" for "noteq" and "not-eq"; any other operator exactly as given.
std::string NormalizeOperator(std::string_view op);

// The body with "statusList" set to [status] and "createView" to createView, each only when
// given; the body unchanged when neither is. Fails with "decode form search payload: %w" or
// "marshal form search payload: %w".
Result<std::string> ApplyShortcutFilters(const std::string& body, std::optional<int> status,
                                         std::optional<int> createView);

// The template a body names: the first non-empty of "templateBizId", "formTemplateId",
// "templateId"; "" when the body is empty or no JSON object.
std::string ExtractTemplateIDFromSearchBody(std::string_view body);

}  // namespace qor::cmd::paas
