// What a command does to data, as the readers of the command tree see it and as its calls are
// held to: a command that does not declare that it writes cannot call a method that does.
#pragma once

#include <optional>

#include "cmdutil/declared.h"
#include "cmdutil/factory.h"
#include "errors/error.h"
#include "kit/call.h"
#include "registry/registered_method.h"

namespace qor::kit {

// Records that cmd may call method (cmdutil::DeclareCalls).
void DeclareCalls(cmdutil::Factory& f, const CLI::App* cmd, const Method& method);

// What running cmd does to data: the effect it declares (DeclareEffect); else the one of the
// catalogue method it calls (DeclareMethod); else the strongest of the methods it may call
// (DeclareCalls, looked up in the spec directory "specs" or the built-in catalogue, a method
// that is not found counting as a write); else Read for a runnable command. Nothing for a group
// without an action. Never fails.
std::optional<cmdutil::Effect> CommandEffect(cmdutil::Factory& f, const CLI::App* cmd);

// Holds the running command (Factory::running; none: no check) to what it declares before it
// calls method: a method that writes or destroys may only be called by a command that declares
// at least that effect (DeclareEffect), that is generated for it (DeclareMethod), or that names
// it among its calls (DeclareCalls). Fails with "\"<command path>\" is declared <effect>, so it
// may not call <service> <resource> <method> (safety <level>)" and nothing is sent.
Result<void> CheckMayCall(cmdutil::Factory& f, const registry::RegisteredMethod& method);

}  // namespace qor::kit
