// Read commands whose table format is a fixed table of chosen columns (customers, products):
// outside the table format the data is printed as it came; in it, the module's view of the
// decoded data is printed as a bordered table.
#pragma once

#include <boost/json/fwd.hpp>
#include <functional>
#include <optional>

#include "cmdutil/factory.h"
#include "dataformat/common/records.h"
#include "errors/error.h"

namespace qor::kit {

// A module's fixed table of decoded data, or nothing when the data is to be printed as it came
// (an answer the table cannot show, such as an empty definition list).
using TableView = std::function<Result<std::optional<dataformat::common::ListView>>(
    const boost::json::value& data)>;

// A TableView of a view that needs an object: data that is no JSON object fails with "parse
// response: the data is no JSON object".
TableView ObjectTable(std::function<dataformat::common::ListView(const boost::json::object&)> view);

// The TableView of a form's field definitions (dataformat::common::FieldDefinitionTable): an
// empty or missing list is printed as it came.
TableView FieldDefinitionsTable();

// Prints data (or passes its failure on): outside the table and csv formats, and when view
// gives nothing, in the current format as it came (PrintRawJSON); in those formats otherwise as
// view's table (WriteView). Fails with "parse response: %w" when data is no JSON, with view's
// error, or the writer's.
Result<void> ShowTable(cmdutil::Factory& f, const Result<std::string>& data, const TableView& view);

}  // namespace qor::kit
