// The list and detail views of a dynamic-form module, built once and read through the module's
// tables: its built-in fields and default columns, where its search answers keep their records,
// and how it shows each field.
#pragma once

#include <boost/json/fwd.hpp>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "dataformat/common/columns.h"
#include "dataformat/common/field_meta.h"
#include "dataformat/common/form_view.h"
#include "dataformat/common/records.h"
#include "dataformat/common/rows_page.h"
#include "errors/error.h"

namespace qor::dataformat::common {

// What a module declares for its views.
struct FormTables {
  const std::vector<FieldMeta>& builtins;  // the built-in fields' definitions
  ColumnDefaults defaults;                 // the default columns and the built-in field count
  const ListShape& shape;                  // where a search answer keeps records and page numbers
  RuleChooser choose;                      // the rule that shows a field
};

// The formatted list of the raw search answer raw: the built-in fields followed by definitions
// (WithBuiltins), the columns for fields (ColumnsForFields) and FormatListAnswer with the
// module's shape and rules. Fails only with the decoder's error, unchanged.
qor::Result<ListView> FormatFormListAnswer(const FormTables& tables, std::string_view raw,
                                           std::span<const std::string> fields, bool includeRaw,
                                           const std::vector<FieldMeta>& definitions);

// The same for an answer already decoded (ExtractRowsAndPage, then FormatList). Never fails.
ListView FormatFormList(const FormTables& tables, const boost::json::value& response,
                        std::span<const std::string> fields, bool includeRaw,
                        const std::vector<FieldMeta>& definitions);

// One record formatted with the columns chosen as for a list (FormatRecord). Never fails.
DetailView FormatFormRecord(const FormTables& tables, const boost::json::object& record,
                            std::span<const std::string> fields,
                            const std::vector<FieldMeta>& definitions);

}  // namespace qor::dataformat::common
