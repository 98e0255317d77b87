// `paas form search`: the records of one form, always shown as readable rows.
#pragma once

#include <string>
#include <vector>

#include "cmdutil/factory.h"
#include "errors/error.h"

namespace CLI {
class App;
class Option;
}  // namespace CLI

namespace qor::cmd::paas {

struct FormSearchOptions {
  std::string Data;
  std::string File;
  std::string TemplateBizID;
  std::string AppID;
  std::string Keyword;
  std::vector<std::string> SearchCondition;
  int PageNum = 1;
  int PageSize = 10;
  int Status = 0;
  bool StatusGiven = false;
  int CreateView = 0;
  bool CreateViewGiven = false;
  bool All = false;
  bool FormatData = false;  // accepted, no effect: the rows are always formatted
  std::string Fields;
  bool IncludeRaw = false;
};

// The body (--file, else --data, which must be JSON: "payload must be valid json: %w"),
// normalised, or built from the quick flags; the shortcut filters of the flags given; then one
// page, or with --all every page up to 500 (merged, no raw rows), formatted with the fields of
// the template (a failing field call only leaves them out). Fails with the first failing
// step's error.
Result<void> runFormSearch(const FormSearchOptions& opts, cmdutil::Factory& f);
CLI::App* paasFormSearchCmd(CLI::App& parent, cmdutil::Factory& f);

}  // namespace qor::cmd::paas
