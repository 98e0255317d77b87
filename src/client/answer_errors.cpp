#include "client/answer_errors.h"

#include "errors/payloads.h"
#include "text/ascii.h"
#include "text/shorten.h"
#include "text/utf8.h"

namespace qor::client {
namespace {

// Each run of ASCII white space becomes one blank; none is left at either end.
std::string collapseSpace(std::string_view s) {
  std::string out;
  bool gap = false;
  for (char c : s) {
    if (text::IsASCIISpace(c)) {
      gap = true;
      continue;
    }
    if (gap && !out.empty()) out.push_back(' ');
    gap = false;
    out.push_back(c);
  }
  return out;
}

// The position of the first case-insensitive match of needle (lower case) at or after from.
std::size_t findFolded(std::string_view haystack, std::string_view needle, std::size_t from) {
  for (std::size_t i = from; i + needle.size() <= haystack.size(); ++i) {
    if (text::EqualFoldASCII(haystack.substr(i, needle.size()), needle)) return i;
  }
  return std::string_view::npos;
}

// The few character references a page title holds in practice.
std::string decodeEntities(std::string_view s) {
  static constexpr std::pair<std::string_view, std::string_view> kNamed[] = {
      {"&amp;", "&"}, {"&lt;", "<"},   {"&gt;", ">"},   {"&quot;", "\""},
      {"&#39;", "'"}, {"&apos;", "'"}, {"&nbsp;", " "},
  };
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size();) {
    bool replaced = false;
    if (s[i] == '&') {
      for (const auto& [name, value] : kNamed) {
        if (text::EqualFoldASCII(s.substr(i, name.size()), name)) {
          out += value;
          i += name.size();
          replaced = true;
          break;
        }
      }
    }
    if (!replaced) out.push_back(s[i++]);
  }
  return out;
}

// The text of an HTML page's <title> element, white space collapsed; empty when there is none.
// Only the page's start is searched: the title stands in its head.
std::string htmlTitle(std::string_view page) {
  page = page.substr(0, 64 * 1024);
  std::size_t open = 0;
  while ((open = findFolded(page, "<title", open)) != std::string_view::npos) {
    std::size_t after = open + 6;
    if (after < page.size() && (page[after] == '>' || text::IsASCIISpace(page[after]))) break;
    open = after;
  }
  if (open == std::string_view::npos) return "";
  std::size_t start = page.find('>', open);
  if (start == std::string_view::npos) return "";
  ++start;
  std::size_t end = findFolded(page, "</title", start);
  if (end == std::string_view::npos) return "";
  return collapseSpace(decodeEntities(page.substr(start, end - start)));
}

std::string_view firstNonBlankLine(std::string_view s) {
  while (!s.empty()) {
    std::size_t nl = s.find('\n');
    std::string_view line = text::TrimSpace(s.substr(0, nl));
    if (!line.empty()) return line;
    if (nl == std::string_view::npos) break;
    s.remove_prefix(nl + 1);
  }
  return {};
}

}  // namespace

std::string StatusBodySummary(std::string_view body) {
  body = text::TrimSpace(body);
  if (body.empty()) return "";
  if (body.front() == '<') {
    if (std::string title = htmlTitle(body); !title.empty())
      return text::Shorten(title, kShownAnswerChars);
  }
  if (body.front() == '{' || body.front() == '[') {
    // Pretty-printed JSON says nothing on its first line ("{"): show it on one line.
    std::string line;
    for (std::string_view rest = body; !rest.empty() && line.size() <= 4 * kShownAnswerChars;) {
      std::size_t nl = rest.find('\n');
      std::string_view part = text::TrimSpace(rest.substr(0, nl));
      if (!part.empty()) {
        if (!line.empty()) line.push_back(' ');
        line.append(part);
      }
      if (nl == std::string_view::npos) break;
      rest.remove_prefix(nl + 1);
    }
    return text::Shorten(line, kShownAnswerChars);
  }
  return text::Shorten(firstNonBlankLine(body), kShownAnswerChars);
}

Error StatusError(int status, std::string body, std::string retryAfter) {
  std::string shown = StatusBodySummary(body);
  return MakeHTTPStatusError(status, std::move(body), shown, std::move(retryAfter));
}

Error ServiceError(std::string service, long long code, std::string message) {
  return ServiceError(std::move(service), code, std::to_string(code), std::move(message));
}

Error ServiceError(std::string service, long long code, std::string_view codeText,
                   std::string message) {
  std::string shown = text::Shorten(message, kShownAnswerChars);
  return MakeAPIError(std::move(service), code, codeText, std::move(message), shown);
}

}  // namespace qor::client
