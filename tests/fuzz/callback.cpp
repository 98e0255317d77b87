// The pasted SSO callback input: the first line is the authorize URL, the rest what the user
// pastes. Whatever is pasted gives a trimmed, non-empty code or one of the documented errors;
// the URLs involved write back as text that parses to the same URL; the completion page never
// carries markup from the state.
#include <sstream>
#include <string>

#include "check.h"
#include "client/url.h"
#include "oauthlogin/callback.h"
#include "oauthlogin/sso.h"
#include "text/ascii.h"
#include "text/utf8.h"

namespace {

bool isTrimmed(const std::string& s) {
  return qor::text::TrimSpace(std::string_view(s)) == s;
}

// A URL that parses writes back as text that parses to the same text again.
void checkURL(std::string_view text) {
  auto url = qor::client::ParseURL(text);
  if (!url) {
    QOR_FUZZ_CHECK(url.error().message().starts_with("parse "));
    return;
  }
  QOR_FUZZ_CHECK(qor::text::ToLowerASCII(url->Scheme) == url->Scheme);
  std::string written = url->String();
  auto again = qor::client::ParseURL(written);
  if (!again) QOR_FUZZ_CHECK_EQ(again.error().message(), std::string("(no error)"));
  QOR_FUZZ_CHECK_EQ(again->String(), written);
  (void)url->Hostname();
  (void)url->Port();
  (void)url->Query();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto parts = qor::fuzz::Split(qor::fuzz::Text(data, size), '\n', 2);
  std::string_view authorizeURL = parts[0];
  std::string_view pasted = parts.size() > 1 ? parts[1] : std::string_view();

  std::istringstream in{std::string(pasted)};
  std::ostringstream out;
  auto result = qor::oauthlogin::promptForCallback(&in, &out, authorizeURL);
  if (result) {
    QOR_FUZZ_CHECK(!result->Code.empty());
    QOR_FUZZ_CHECK(isTrimmed(result->Code));
    QOR_FUZZ_CHECK(isTrimmed(result->State));
  } else {
    const std::string& m = result.error().message();
    QOR_FUZZ_CHECK(m == "callback input is empty" || m == "callback url did not contain code" ||
                   m.starts_with("parse callback url: ") || m.starts_with("read callback input: "));
  }

  auto fallback = qor::oauthlogin::parseQueryFallback(pasted);
  QOR_FUZZ_CHECK(isTrimmed(fallback.Code));
  QOR_FUZZ_CHECK(isTrimmed(fallback.State));

  checkURL(authorizeURL);
  checkURL(qor::fuzz::Split(pasted, '\n', 2)[0]);

  // A pair holding a raw ";" is left out; a key may still hold one written as %3B.
  std::optional<qor::Error> firstError;
  auto query = qor::client::ParseQuery(pasted, &firstError);
  for (const auto& [key, values] : query) {
    QOR_FUZZ_CHECK(!values.empty());
    if (key.find(';') == std::string::npos) continue;
    bool escaped = false;
    for (std::string_view pair : qor::fuzz::Split(pasted, '&')) {
      if (pair.find(';') != std::string_view::npos) continue;
      auto raw = qor::client::QueryUnescape(pair.substr(0, pair.find('=')));
      escaped = escaped || (raw && *raw == key);
    }
    QOR_FUZZ_CHECK(escaped);
  }
  (void)qor::oauthlogin::isLoopbackRedirect(authorizeURL);

  // The state is the only text of the page not written by the program: no markup from it.
  const std::string page = qor::oauthlogin::completionPage(fallback.State);
  const std::string empty = qor::oauthlogin::completionPage("");
  const std::size_t tail = std::string_view("</p></body></html>").size();
  std::string_view state(page);
  state = state.substr(empty.size() - tail, page.size() - empty.size());
  QOR_FUZZ_CHECK(state.find_first_of("<>\"'") == std::string_view::npos);
  return 0;
}
