// The field definitions of a form template, read from the service's field list and merged with
// the system fields and the fields a record's values name.
#pragma once

#include <boost/json/fwd.hpp>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "dataformat/common/field_meta.h"
#include "dataformat/common/meta_set.h"

namespace qor::dataformat::paas {

// The definitions in the raw answer of the template field method (JSON text). The object's
// "paasFormFieldVOList" (Source "form") and "systemFormFieldVOList" (Source "system"); when
// neither gives any, the same of an object under "data", then "result"; failing all, the items
// of the answer itself (a list, or the lists of its "paasFormFieldVOList", "content", "list",
// "data", "result" and "records") with Source "form". Each object item with a name (the first
// non-empty of "fieldName", "field", "name") gives one definition, followed by those of its
// "subFormFieldList" (Source "subform", not shown). Show is true for a form field unless its
// type is "separator", "isVisible" (else "visible") is not truthy or "isHidden" is. Never
// fails: a text that is no JSON gives none.
std::vector<common::FieldMeta> ParseFieldMetas(std::string_view raw);
// The same of a decoded answer.
std::vector<common::FieldMeta> ReadFieldMetas(const boost::json::value& data);

// The template of a decoded form record: the first non-empty of "templateBizId",
// "templateId", "formTemplateId"; "" when there is none or data is no object. Never fails.
std::string ExtractTemplateIDFromDetail(const boost::json::value& data);

// The definitions of a view (buildFieldMetas): the 15 system fields, then definitions, then a
// shown text field for each of valueNames none of the former has (Source empty); normalised
// with the unordered fields last. Never fails.
common::MetaSet BuildFieldMetas(const std::vector<common::FieldMeta>& definitions,
                                std::span<const std::string> valueNames);

}  // namespace qor::dataformat::paas
