/*
 * Obtains the authorization code and state of an OAuth sign-in, from a line the user pastes or
 * from the browser's request to a loopback server. collectCallback chooses between the two by the
 * options and the redirect_uri inside the authorize URL. The paste way goes through
 * promptForCallback, which turns to parseQueryFallback for text that does not work as a URL. On
 * the loopback way the server is started before the browser is opened, and its handler and the
 * waiting caller meet only in the shared CallbackInbox.
 */
#include "oauthlogin/callback.h"

#include "auth/browser.h"
#include "auth/line_input.h"
#include "client/url.h"
#include "text/controls.h"
#include "text/duration.h"
#include "text/utf8.h"

namespace qor::oauthlogin {
CallbackResult parseQueryFallback(std::string_view text) {
  std::string_view query = text;
  if (auto q = text.find('?'); q != std::string_view::npos) query = text.substr(q + 1);
  client::QueryValues values = client::ParseQuery(query);
  return CallbackResult{text::TrimmedCopy(client::FirstValue(values, "code")),
                        text::TrimmedCopy(client::FirstValue(values, "state"))};
}

qor::Result<CallbackResult> promptForCallback(std::istream* in, std::ostream* out,
                                              std::string_view authorizeURL) {
  if (out != nullptr) {
    *out << "Paste callback URL or code: ";
    // The prompt ends without a newline, so a buffered stream could hold it back while ReadLine
    // blocks.
    out->flush();
  }
  auto line = auth::ReadLine(in);
  if (!line) return FailWrap(line.error(), "read callback input");
  std::string input = text::TrimmedCopy(line->text);
  if (input.empty()) return Fail("callback input is empty");
  bool hasCodeKey = input.find("code=") != std::string::npos;
  // For example "abc123" has neither mark, so it becomes the Code whole, and the state comes from
  // the authorize URL because the paste carries none.
  if (input.find("://") == std::string::npos && !hasCodeKey) {
    return CallbackResult{input, mustQuery(authorizeURL, "state")};
  }
  auto parsed = client::ParseURL(input);
  CallbackResult result;
  if (!parsed) {
    // Text with "code=" gets a second chance as a bare query; without it the parse error is the
    // most useful answer.
    if (!hasCodeKey) return FailWrap(parsed.error(), "parse callback url");
    result = parseQueryFallback(input);
  } else {
    client::QueryValues values = parsed->Query();
    result = CallbackResult{text::TrimmedCopy(client::FirstValue(values, "code")),
                            text::TrimmedCopy(client::FirstValue(values, "state"))};
    // A URL with a query of its own is not read again: its empty code stands and fails below.
    if (result.Code.empty() && parsed->RawQuery.empty() && hasCodeKey) {
      // Query pairs pasted without their "?" read as a path; take them as the query they are.
      result = parseQueryFallback(input);
    }
  }
  // "code=" may stand where no query reads it, or with an empty value.
  if (result.Code.empty()) return Fail("callback url did not contain code");
  return result;
}

qor::Result<CollectedCallback> collectCallback(const client::Context& ctx,
                                               const std::string& authorizeURL,
                                               const SSOOptions& opts) {
  std::string redirectURI = mustQuery(authorizeURL, "redirect_uri");
  if (opts.Manual || !isLoopbackRedirect(redirectURI)) {
    if (opts.Out != nullptr) {
      *opts.Out << "Open the authorization URL below in your browser, then paste the final "
                   "callback URL or the authorization code here.\n"
                << text::EscapeControls(authorizeURL) << "\n";
    }
    auth::openIfNeeded(authorizeURL, opts.OpenBrowser, opts.ErrOut, opts.Browser);
    auto pasted = promptForCallback(opts.In, opts.Out, authorizeURL);
    if (!pasted) return std::unexpected(pasted.error());
    return CollectedCallback{*pasted, false};
  }

  auto redirect = client::ParseURL(redirectURI);
  if (!redirect) return FailWrap(redirect.error(), "parse redirect uri");
  // Shared because a serving thread still busy after the shutdown grace is detached, and its
  // handler may then outlive this call.
  auto inbox = std::make_shared<CallbackInbox>();
  auto server = startCallbackServer(*redirect, inbox);
  if (!server) return std::unexpected(server.error());
  if (opts.Out != nullptr) {
    *opts.Out << "Waiting for OAuth callback on " << (*server)->Addr() << "\n"
              << text::EscapeControls(authorizeURL) << "\n";
    opts.Out->flush();
  }
  auth::openIfNeeded(authorizeURL, opts.OpenBrowser, opts.ErrOut, opts.Browser);

  // A zero or negative Timeout selects the default, and the message below reports the value really
  // used.
  std::chrono::nanoseconds timeout =
      opts.Timeout.count() > 0 ? opts.Timeout : std::chrono::nanoseconds(kDefaultCallbackTimeout);
  auto deadline = std::chrono::steady_clock::now() +
                  std::chrono::duration_cast<std::chrono::steady_clock::duration>(timeout);
  auto item = inbox->Wait(deadline, ctx);
  (*server)->Shutdown(kShutdownGrace);
  if (!item) {
    return Failf("waiting for oauth callback timed out after {}", text::FormatDuration(timeout));
  }
  // Wait fills exactly one of the two members, so without an error the result is set.
  if (item->error) return std::unexpected(*item->error);
  return CollectedCallback{*item->result, true};
}

}  // namespace qor::oauthlogin
