// The quick task commands that call one endpoint each: `task task-search` and
// `task task-detail`.
#pragma once

#include <cstdint>
#include <string>

#include "cmdutil/factory.h"
#include "errors/error.h"

namespace CLI {
class App;
class Option;
}  // namespace CLI

namespace qor::cmd::task {

struct TaskSearchOptions {
  std::string Keyword;
  std::string TemplateID;
  std::string State;
  std::int64_t Page = 0;
  std::int64_t PageSize = 10;
  std::string Data;
  std::string File;
};

// POSTs the body (--file, else --data, else the quick flags) to the search endpoint and prints
// the data. Fails with the body file's errors, the sign-in check's or the request's.
Result<void> runTaskSearch(const TaskSearchOptions& opts, cmdutil::Factory& f);
CLI::App* taskTaskSearchCmd(CLI::App& parent, cmdutil::Factory& f);

struct TaskDetailOptions {
  std::string ID;
};

// GETs one task by --id and prints the data. Fails with "--id is required" (after the sign-in
// check), or the request's error.
Result<void> runTaskDetail(const TaskDetailOptions& opts, cmdutil::Factory& f);
CLI::App* taskTaskDetailCmd(CLI::App& parent, cmdutil::Factory& f);

}  // namespace qor::cmd::task
