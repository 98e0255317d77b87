// The form leaves that build their own request: `paas form get` (the record as it came or
// formatted with its template's fields) and `paas form delete` (a list of ids as the body).
#pragma once

#include <string>
#include <vector>

#include "cmdutil/factory.h"
#include "errors/error.h"
#include "kit/write_guard.h"

namespace CLI {
class App;
class Option;
}  // namespace CLI

namespace qor::cmd::paas {

struct FormGetOptions {
  std::string ContentBizID;
  int ShareLink = 0;
  bool ShareLinkGiven = false;  // sent only when given on the command line
  bool FormatData = false;
  std::string Fields;
};

// Fails with "content-biz-id is required" before anything else. Calls "form get" with
// contentBizId (and shareLink when given); prints the data as it came unless --format-data or
// the table format asks for the formatted record, for which it reads its template's fields.
Result<void> runFormGet(const FormGetOptions& opts, cmdutil::Factory& f);
CLI::App* paasFormGetCmd(CLI::App& parent, cmdutil::Factory& f);

struct FormDeleteOptions {
  std::vector<std::string> IDs;
  kit::WriteFlags Write;
};

// The ids (split at commas, trimmed, empty ones dropped; "at least one --id is required" when
// none is left) as a JSON list of strings, then the checked call of "form delete".
Result<void> runFormDelete(const FormDeleteOptions& opts, cmdutil::Factory& f);
CLI::App* paasFormDeleteCmd(CLI::App& parent, cmdutil::Factory& f);

}  // namespace qor::cmd::paas
