/*
 * Shares paging flags and result formatting among the part list commands. RunListSearch adds the
 * two formatters for one record kind to the caller's method, body and paging, then leaves the
 * calls and the output to kit::RunSearch.
 */
#include "cmd/part/search_flags.h"

#include <boost/json.hpp>

#include "cmdutil/command.h"
#include "dataformat/part/format.h"

namespace qor::cmd::part {

void AddListFlags(CLI::App* cmd, cmdutil::Factory& f, int& page, int& pageSize) {
  cmdutil::IntFlag(cmd, f, "--page", page, "page number (starts at 1)");
  cmdutil::IntFlag(cmd, f, "--page-size", pageSize, "page size (0 = fetch all in a single page)");
}

Result<void> RunListSearch(cmdutil::Factory& f, const kit::SearchFlags& flags,
                           const kit::Method& method, const std::string& body,
                           const kit::AllPages& paging, dataformat::part::Kind kind) {
  // Serves data already decoded to a JSON value, while formatSource below takes a ListSource; both
  // must use the same kind, fields and raw setting or the two paths would show different columns.
  // Both capture by reference, so neither may be kept after this function returns.
  auto format = [&](const boost::json::value& data) -> Result<dataformat::common::ListView> {
    return dataformat::part::FormatDecodedList(
        kind, data, dataformat::part::ParseFieldList(flags.Fields), flags.IncludeRaw);
  };
  auto formatSource =
      [&](const dataformat::common::ListSource& source) -> Result<dataformat::common::ListView> {
    return dataformat::part::FormatList(
        kind, source, dataformat::part::ParseFieldList(flags.Fields), flags.IncludeRaw);
  };
  return kit::RunSearch(f, {.flags = flags,
                            .method = method,
                            .body = body,
                            .paging = paging,
                            .format = format,
                            .formatSource = formatSource});
}

}  // namespace qor::cmd::part
