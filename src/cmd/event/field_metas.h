// The field definitions an event view needs, gathered from the service.
#pragma once

#include <string_view>
#include <vector>

#include "cmdutil/factory.h"
#include "dataformat/common/field_meta.h"

namespace qor::cmd::event {

// The service's definitions for the event type templateID: the event form's fields and, for a
// type, the receipt form's fields, in this order (the built-in fields are not among them). A
// call that fails leaves its definitions out and writes the warning "⚠ 字段元数据加载失败
// （<table>），输出退化为默认列: <error>" on standard error.
std::vector<dataformat::common::FieldMeta> loadEventFormatFieldMetas(cmdutil::Factory& f,
                                                                     std::string_view templateID);

}  // namespace qor::cmd::event
