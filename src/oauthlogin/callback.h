// Collecting the OAuth callback: through the loopback server or from pasted text.
#pragma once

#include <istream>
#include <ostream>
#include <string>
#include <string_view>

#include "client/context.h"
#include "errors/error.h"
#include "oauthlogin/callback_server.h"
#include "oauthlogin/sso.h"

namespace qor::oauthlogin {

struct CollectedCallback {
  CallbackResult Result;
  bool ViaLoopback = false;  // came through the loopback server
};

// Paste mode when opts.Manual is set or the authorize URL's redirect_uri is not a loopback
// address: prints the URL, opens it when asked, and reads the pasted text (promptForCallback).
// Otherwise starts the loopback server, prints "Waiting for OAuth callback on <address>" and
// the URL, opens it when asked, and waits for the first callback, error or the end of the
// wait; the server is then shut down with a 3-second grace. Fails with "parse redirect uri:
// <reason>", startCallbackServer's errors, the callback's error, "waiting for oauth callback
// timed out after <timeout>" or promptForCallback's errors.
qor::Result<CollectedCallback> collectCallback(const client::Context& ctx,
                                               const std::string& authorizeURL,
                                               const SSOOptions& opts);

// Asks for the callback URL or the code and reads one line: a bare code (no "://", no "code=")
// takes the authorize URL's state; a URL gives its query's code and state; query text
// ("code=...&state=...", with or without a leading part up to "?") is read as such. Fails with
// "read callback input: <reason>", "callback input is empty", "parse callback url: <reason>"
// or "callback url did not contain code".
qor::Result<CallbackResult> promptForCallback(std::istream* in, std::ostream* out,
                                              std::string_view authorizeURL);

// The trimmed first "code" and "state" of the query after the first "?" of text (the whole
// text without one); malformed pairs are ignored. Either may be empty. Never fails.
CallbackResult parseQueryFallback(std::string_view text);

}  // namespace qor::oauthlogin
