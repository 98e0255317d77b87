// The field definitions a work-order view needs, gathered from the service.
#pragma once

#include <string_view>
#include <vector>

#include "cmdutil/factory.h"
#include "dataformat/common/field_meta.h"

namespace qor::cmd::task {

// The service's definitions for the task type templateID: the common fields, the task form's
// fields and, for a type, the receipt form's fields, in this order (the built-in fields are not
// among them). A call that fails only leaves its definitions out.
std::vector<dataformat::common::FieldMeta> loadTaskFormatFieldMetas(cmdutil::Factory& f,
                                                                    std::string_view templateID);

}  // namespace qor::cmd::task
