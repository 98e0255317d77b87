// `<module> type list`: a module's record types, as the service lists them or as simplified
// rows of their key fields.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "cmdutil/factory.h"
#include "errors/error.h"
#include "kit/call.h"

namespace qor::kit {

// Calls method (no query, no body). Unless the view is formatted (WantsFormatted): with an empty
// listType the data as it came; otherwise only the answer's value under listType (an empty list
// when the answer lacks it; the whole answer when it is no object). Formatted: the answer must
// be an object (AnswerObject's errors); each object item of the lists named in lists, in that
// order, that listType selects (empty selects all; an unknown name none) gives a row of
// "listType", "id", "name", "enabled", "modifyUserName" and "modifyTime" (FormatDateTime), in
// table format under the columns "List Type", "ID", "Name", "Enabled", "Modified By", "Modify
// Time", else written as a list. Fails with the call's, the answer's or the writer's error.
Result<void> RunTypeList(cmdutil::Factory& f, const Method& method, const std::string& listType,
                         bool formatData, std::span<const std::string_view> lists);

}  // namespace qor::kit
