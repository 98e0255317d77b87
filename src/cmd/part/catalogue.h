// `part search`, `part detail` and `part field list`: the spare-part catalogue, as it came or
// formatted.
#pragma once

#include <cstdint>
#include <string>

#include "cmdutil/factory.h"
#include "errors/error.h"
#include "kit/search.h"

namespace CLI {
class App;
class Option;
}  // namespace CLI

namespace qor::cmd::part {

struct SearchOptions {
  std::string Keyword;
  std::string Name;
  std::string Type;
  std::string Enable;
  int Page = 1;
  int PageSize = 10;
  kit::SearchFlags Search;
};

// The search body of the quick flags: "pageNum" and "pageSize", and "keyWord", "name", "type"
// and "enable" (as given) when not empty. Fails with "marshal request body: ...".
Result<std::string> SearchBody(const SearchOptions& opts);

// The body (--file, else --data, else the quick flags), then one page or every page (--all) of
// the catalogue, printed as it came or formatted. Fails with the body's, the calls' or the
// formatter's error.
Result<void> runSearch(const SearchOptions& opts, cmdutil::Factory& f);
CLI::App* partSearchCmd(CLI::App& parent, cmdutil::Factory& f);

struct DetailOptions {
  std::string ID;
  bool FormatData = false;
  std::string Fields;
};

// One spare part by --id ("--id is required"), as it came or formatted.
Result<void> runDetail(const DetailOptions& opts, cmdutil::Factory& f);
CLI::App* partDetailCmd(CLI::App& parent, cmdutil::Factory& f);

// `part field` and its `list`: the field definitions as the service gives them.
Result<void> runFieldList(cmdutil::Factory& f);
CLI::App* partFieldCmd(CLI::App& parent, cmdutil::Factory& f);

}  // namespace qor::cmd::part
