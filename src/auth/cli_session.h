// The default sign-in: a CLI authorization session approved in the browser and polled until
// the account service reports its outcome.
#pragma once

#include <chrono>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "auth/browser.h"
#include "auth/session.h"
#include "client/context.h"
#include "client/user_api.h"
#include "errors/error.h"
#include "sys/iostreams.h"

namespace qor::auth {

// The wait between polls when neither the caller nor the service gives one.
inline constexpr std::chrono::seconds kDefaultPollInterval{2};

// Opens a session (PrepareCLIAuthSession), prints the authorize URL (its scheme and host those
// of baseURL) on out, opens it in the browser when openBrowser is set (opener, or the
// platform's), polls at once and then on every tick of a periodic timer of `interval`
// (else the service's interval, else 2 s) until the state, trimmed and lower-cased, is
// "approved": then reports the approval (execution log, best effort) and returns the session.
// The wait lasts `timeout` when positive, else the service's expiry plus 10 s, else 300 s.
// Null out/errOut discard. Fails with "user api is required", the service's errors unchanged,
// "cli auth session authorize url is empty", "cli auth session request id is empty", "cli
// authorization timed out: <context error>", "unexpected cli auth session state: <state>" and
// "cli auth session was approved without a token" (an approval whose token is blank).
qor::Result<Session> LoginWithCLIAuthSession(const client::Context& ctx, client::UserAPI* api,
                                             std::string_view baseURL, bool openBrowser,
                                             std::chrono::nanoseconds timeout,
                                             std::chrono::nanoseconds interval, std::ostream* out,
                                             std::ostream* errOut, const sys::Environment& env,
                                             const BrowserOpener& opener = {});

// authorizeURL (trimmed) with the scheme and host (with port) of baseURL (trimmed) when both
// parse and have a host; otherwise the trimmed authorizeURL as it is. Never fails.
std::string rewriteCLIAuthAuthorizeURL(std::string_view authorizeURL, std::string_view baseURL);

// The session of an approved poll: its eight fields trimmed; nothing for nothing.
std::optional<Session> sessionFromCLIAuthPoll(const client::CLIAuthPoll* poll);

}  // namespace qor::auth
