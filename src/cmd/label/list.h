// `label list`: the tag groups of one module, as they came or flattened into one row per tag.
#pragma once

#include <string>

#include "cmdutil/factory.h"
#include "errors/error.h"

namespace CLI {
class App;
class Option;
}  // namespace CLI

namespace qor::cmd::label {

struct ListOptions {
  std::string BizType;
  std::string Keyword;
  int Page = 1;
  int PageSize = 1000;
  bool FormatData = false;
};

// Maps --biz-type to its business type ("unsupported --biz-type "<value>" (supported: ...)"),
// calls the tag-group list, and prints the data as it came, or (--format-data or the table
// format) the flattened tags. Fails with the lookup's, profile's, call's or decoder's error.
Result<void> runList(const ListOptions& opts, cmdutil::Factory& f);
CLI::App* labelListCmd(CLI::App& parent, cmdutil::Factory& f);

}  // namespace qor::cmd::label
