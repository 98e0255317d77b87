/*
 * Joins a module's FormTables with the caller's field definitions and passes the work to the
 * shared form formatters. Each function first merges built-in and supplied definitions, then picks
 * columns from the merged set, and formats with that same set, so columns and cell rules agree on
 * what a field is. They differ in the input: raw text, a decoded answer or a single record.
 */
#include "dataformat/common/form_tables.h"

#include <boost/json.hpp>

#include "dataformat/common/meta_set.h"

namespace qor::dataformat::common {

qor::Result<ListView> FormatFormListAnswer(const FormTables& tables, std::string_view raw,
                                           std::span<const std::string> fields, bool includeRaw,
                                           const std::vector<FieldMeta>& definitions) {
  auto metas = WithBuiltins(tables.builtins, definitions);
  return FormatListAnswer(raw, tables.shape, ColumnsForFields(metas, fields, tables.defaults),
                          metas, tables.choose, includeRaw);
}

ListView FormatFormList(const FormTables& tables, const boost::json::value& response,
                        std::span<const std::string> fields, bool includeRaw,
                        const std::vector<FieldMeta>& definitions) {
  // The rows found are pointers to records inside response, which therefore has to stay unchanged
  // until FormatList returns.
  auto found = ExtractRowsAndPage(response, tables.shape);
  auto metas = WithBuiltins(tables.builtins, definitions);
  auto columns = ColumnsForFields(metas, fields, tables.defaults);
  return FormatList(found, std::move(columns), metas, tables.choose, includeRaw);
}

DetailView FormatFormRecord(const FormTables& tables, const boost::json::object& record,
                            std::span<const std::string> fields,
                            const std::vector<FieldMeta>& definitions) {
  auto metas = WithBuiltins(tables.builtins, definitions);
  auto columns = ColumnsForFields(metas, fields, tables.defaults);
  return FormatRecord(record, std::move(columns), metas, tables.choose);
}

}  // namespace qor::dataformat::common
