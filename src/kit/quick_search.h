// The pieces of a search command that a module would otherwise write again: the quick body of a
// search by type (keyword, template, state and page), and the flags of a detail command.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "cmdutil/factory.h"
#include "errors/error.h"
#include "kit/search.h"

namespace CLI {
class App;
class Option;
}  // namespace CLI

namespace qor::kit {

// The quick body of a search by type: "keyword" when not empty, pageKey (the module's page
// number key, e.g. "page" or "pageNum") and "pageSize", then "state" and "templateId" when not
// empty, in that order. Fails with "marshal request body: ..." when it cannot be encoded.
Result<std::string> TypedSearchBody(std::string_view pageKey, std::string_view keyword,
                                    std::string_view templateID, std::string_view state,
                                    std::int64_t page, std::int64_t pageSize);

// Adds --format-data and --fields to a detail command whose records are called noun ("format
// <noun> fields with field labels and readable values").
void AddDetailViewFlags(CLI::App* cmd, cmdutil::Factory& f, bool& formatData, std::string& fields,
                        std::string_view noun);

// Adds --id ("<noun> id (required)") and then the detail view flags (AddDetailViewFlags).
void AddDetailFlags(CLI::App* cmd, cmdutil::Factory& f, std::string& id, bool& formatData,
                    std::string& fields, std::string_view noun);

}  // namespace qor::kit
