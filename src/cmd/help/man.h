// Manual pages (roff, section 1) made from the command schema document.
#pragma once

#include <boost/json.hpp>
#include <string>

#include "errors/error.h"

namespace qor::cmd::help {

// The file name of a command's page: its path with blanks as "-" and ".1"
// ("qor-cli-task-search.1").
std::string ManPageName(const std::string& path);

// The page of one command node of the schema (NAME, SYNOPSIS, DESCRIPTION, COMMANDS, OPTIONS
// with their defaults, OPTIONS INHERITED FROM PARENT COMMANDS, EXIT STATUS, ENVIRONMENT, FILES,
// SEE ALSO); version goes into the page footer. Never fails.
std::string RenderManPage(const boost::json::object& node, const std::string& version);

// The page of the assistant entry, qor(1).
std::string RenderAssistantPage(const std::string& version);

// Writes the page of the document's command and of every command below it that is not hidden
// into dir (created when missing), each file replaced whole; for the whole tree (qor-cli) also
// qor(1). Fails with "write manual page <file>: ..." or "create <dir>: ...".
Result<void> WriteManPages(const boost::json::object& doc, const std::string& dir);

}  // namespace qor::cmd::help
