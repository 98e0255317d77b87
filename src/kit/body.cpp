/*
 * Settles which text a request carries. Body asks GivenBody for a text given by file or data and
 * passes it through adjust if there is one; when GivenBody returns nothing, quick builds the body
 * instead. Files go through ReadBodyFile, which accepts only valid JSON.
 */
#include "kit/body.h"

#include "sys/read_file.h"
#include "text/json.h"
#include "text/utf8.h"

namespace qor::kit {

Result<std::string> ReadBodyFile(const std::string& path) {
  auto body = sys::ReadFile(path);
  if (!body) return FailWrap(body.error(), "read body file");
  if (text::TrimSpace(*body).empty()) return Failf("read body file: {} is empty", path);
  if (auto ok = text::ValidateJSON(*body); !ok) {
    return FailWrap(ok.error(), "read body file: " + path);
  }
  return body;
}

Result<std::optional<std::string>> GivenBody(const std::string& data, const std::string& file,
                                             Blank blank) {
  // Tests the untrimmed values: data of " " is not empty, so it gets past this line and ends in
  // the failure below instead of a quick body.
  if (blank == Blank::QuickWhenUnset && data.empty() && file.empty()) return std::nullopt;
  if (!text::TrimSpace(file).empty()) return ReadBodyFile(file);
  if (!text::TrimSpace(data).empty()) return data;
  switch (blank) {
    case Blank::Empty:
      return std::string();
    case Blank::Quick:
      return std::nullopt;
    case Blank::Missing:
    case Blank::QuickWhenUnset:
      break;
  }
  return Fail("missing request body, pass --data or --file");
}

Result<std::string> Body(const std::string& data, const std::string& file, Blank blank,
                         const QuickBody& quick, const GivenAdjust& adjust) {
  auto given = GivenBody(data, file, blank);
  if (!given) return std::unexpected(given.error());
  // The inner optional decides here. The empty string of Blank::Empty counts as given, so it too
  // goes through adjust and never reaches quick.
  if (*given) return adjust ? adjust(std::move(**given)) : std::move(**given);
  if (!quick) return Fail("missing request body, pass --data or --file");
  return quick();
}

}  // namespace qor::kit
