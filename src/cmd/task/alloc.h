// `task alloc submit`: allots a work order to an executor (given by id, "auto_dispatch", or
// found by a keyword among the users the order may be allotted to), after the service has
// confirmed that the allotment needs no approval.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <boost/json.hpp>

#include "cmdutil/factory.h"
#include "errors/error.h"

namespace CLI {
class App;
class Option;
}  // namespace CLI

namespace qor::cmd::task {

struct TaskAllocOptions {
  std::string TaskID;
  std::string ExecutorID;
  std::string SearchUser;
  std::string Synergies;  // a JSON text the service reads itself; sent as given
  std::string OperateCode;
  std::string PlanStartTime;
  std::string PlanEndTime;
  std::string Data;
  std::string File;
  bool NoApprove = false;
};

// A user candidate from one element of a user search list: the element's "user" object when it
// has one (whatever its id), else the element itself when it has a text id. A text "userId"
// fills a missing or non-text "id". Never fails.
std::optional<boost::json::object> extractUserFromMap(const boost::json::value& element);

// The candidates of a user search answer: the users of "organizationList", then of
// "spUserList", in order. Never fails.
std::vector<boost::json::object> collectSearchUsers(const boost::json::object& answer);

// Searches the users the task may be allotted to by keyword, shows them on the output stream
// and returns the first one's id. Fails with "task-id is required for user search", "user
// search failed: %w", "no search results", "parse search response: %w", "unexpected response
// format", "no users found", the writer's error or "invalid user ID format".
Result<std::string> searchAndSelectUser(cmdutil::Factory& f, std::string_view taskID,
                                        std::string_view keyword);

// The executor: the first hit of --search-user (announced on the output stream), else
// --executor-id. Fails with searchAndSelectUser's errors, "no user selected" or "--executor-id
// or --search-user is required (or use --data/--file)".
Result<std::string> resolveExecutorID(cmdutil::Factory& f, const TaskAllocOptions& opts);

// Builds the allot body (--file, else --data, else the flags), has the service confirm it
// (unless --no-approve) and allots, printing the service's answer. Stops without error when the
// allotment needs approval. Fails with the body's errors, "--task-id is required (or use
// --data/--file)", resolveExecutorID's errors, "marshal request body: %w", "confirm check failed:
// %s", "confirm check returned unsuccess" or a call's error; nothing is allotted after a
// failure.
Result<void> runTaskAlloc(const TaskAllocOptions& opts, cmdutil::Factory& f);

// `task alloc` and its `submit`.
CLI::App* taskAllocCmd(CLI::App& parent, cmdutil::Factory& f);
CLI::App* taskAllocSubmitCmd(CLI::App& parent, cmdutil::Factory& f);

}  // namespace qor::cmd::task
