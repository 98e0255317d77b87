// The field definitions of a form template, as the formatted form views load them.
#pragma once

#include <string_view>
#include <vector>

#include "cmdutil/factory.h"
#include "dataformat/common/field_meta.h"

namespace qor::cmd::paas {

// The definitions of the template templateBizID ("template fields" with its query): none for an
// empty id, and none when the call fails for any reason (the view then goes on without them).
std::vector<dataformat::common::FieldMeta> LoadTemplateFieldMetas(cmdutil::Factory& f,
                                                                  std::string_view templateBizID);

}  // namespace qor::cmd::paas
