// What the five spare-part list commands share: the paging flags, the view flags and the search
// run with the view of its record kind.
#pragma once

#include <string>

#include "cmdutil/factory.h"
#include "dataformat/part/tables.h"
#include "errors/error.h"
#include "kit/search.h"

namespace CLI {
class App;
class Option;
}  // namespace CLI

namespace qor::cmd::part {

// Adds --page (default 1) and --page-size (default 10).
void AddListFlags(CLI::App* cmd, cmdutil::Factory& f, int& page, int& pageSize);

// kit::RunSearch with the list-style page of --all and the formatted view of kind.
Result<void> RunListSearch(cmdutil::Factory& f, const kit::SearchFlags& flags,
                           const kit::Method& method, const std::string& body,
                           const kit::AllPages& paging, dataformat::part::Kind kind);

}  // namespace qor::cmd::part
