// `task search` and `task detail`: find work orders and read one, as they came or formatted.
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

namespace qor::cmd::task {

// The search body of the quick flags: "page" and "pageSize", and "keyword", "templateId" and
// "state" when not empty; keys in ascending order. Fails with "marshal request body: ...".
Result<std::string> QuickSearchBody(std::string_view keyword, std::string_view templateID,
                                    std::string_view state, std::int64_t page,
                                    std::int64_t pageSize);

struct SearchOptions {
  std::string Keyword;
  std::string TemplateID;
  std::string State;
  int Page = 1;
  int PageSize = 10;
  kit::SearchFlags Search;
};

// The body (--file, else --data, else the quick flags), then one page or every page (--all) of
// the search, printed as it came or as the formatted view (--format-data or the table format)
// with the field definitions of the template. Fails with the body's, the calls' or the
// formatter's error.
Result<void> runSearch(const SearchOptions& opts, cmdutil::Factory& f);
CLI::App* searchCmd(CLI::App& parent, cmdutil::Factory& f);

struct DetailOptions {
  std::string ID;
  bool FormatData = false;
  std::string Fields;
};

// One work order by --id ("--id is required"), as it came or formatted with the definitions of
// its own template.
Result<void> runDetail(const DetailOptions& opts, cmdutil::Factory& f);
CLI::App* detailCmd(CLI::App& parent, cmdutil::Factory& f);

}  // namespace qor::cmd::task
