/*
 * Turns body and query flags into request input, and writes response payloads to the output. For a
 * body the file is tried first, then the inline text, then a fallback if the caller has one. Text
 * from a file is checked as JSON here, whereas inline text is handed on as given. Query pairs pass
 * through the comma splitter before they are read as keys and values.
 */
#include "cmdutil/body.h"

#include "output/write.h"
#include "sys/read_file.h"
#include "text/json.h"
#include "text/utf8.h"

namespace qor::cmdutil {
Result<std::string> ReadBodyFile(const std::string& path) {
  auto body = sys::ReadFile(path);
  if (!body) return FailWrap(body.error(), "read body file");
  // Tested before the JSON check so that a blank file gets its own message.
  if (text::TrimSpace(*body).empty()) return Failf("read body file: {} is empty", path);
  if (auto ok = text::ValidateJSON(*body); !ok) {
    return FailWrap(ok.error(), "read body file: " + path);
  }
  return body;
}

Result<std::string> ParseBodyFlags(const std::string& data, const std::string& file,
                                   const boost::json::value* fallback) {
  // A file takes precedence when both flags are set, and a value of only spaces counts as not
  // given.
  if (!text::TrimSpace(file).empty()) return ReadBodyFile(file);
  if (!text::TrimSpace(data).empty()) return data;
  if (fallback != nullptr) {
    auto enc = text::EncodeCompact(*fallback);
    if (!enc) return FailWrap(enc.error(), "marshal fallback request body");
    return enc;
  }
  return Fail("missing request body, pass --data or --file");
}

Result<std::string> ParseOptionalBodyFlags(const std::string& data, const std::string& file) {
  if (!text::TrimSpace(file).empty()) return ReadBodyFile(file);
  if (!text::TrimSpace(data).empty()) return data;
  // Having no body is a success here, so the caller has to test for the empty string.
  return std::string();
}

// Pieces from all values form one flat list in order: {"a, b", ",c"} gives a, b and c.
std::vector<std::string> SplitCommaValues(const std::vector<std::string>& values) {
  std::vector<std::string> out;
  for (const auto& v : values) {
    std::size_t start = 0;
    while (true) {
      std::size_t comma = v.find(',', start);
      std::string part = text::TrimmedCopy(std::string_view(v).substr(
          start, comma == std::string::npos ? std::string::npos : comma - start));
      if (!part.empty()) out.push_back(std::move(part));
      if (comma == std::string::npos) break;
      start = comma + 1;
    }
  }
  return out;
}

// Repeated keys collect their values: "a=1,b=2,a=3" gives a the values 1 and 3. Commas always
// separate pairs, so "ids=1,2" fails on "2".
Result<std::optional<QueryValues>> ParseQueryPairs(const std::vector<std::string>& values) {
  std::vector<std::string> parts = SplitCommaValues(values);
  if (parts.empty()) return std::optional<QueryValues>();
  QueryValues q;
  for (const auto& part : parts) {
    // Only the first "=" separates, so "k=a=b" has the value "a=b", and "k=" has an empty one.
    auto eq = part.find('=');
    if (eq == std::string::npos) return Fail("query must use key=value form: " + part);
    std::string key = text::TrimmedCopy(std::string_view(part).substr(0, eq));
    if (key.empty()) return Fail("query key is empty: " + part);
    q[key].push_back(text::TrimmedCopy(std::string_view(part).substr(eq + 1)));
  }
  return std::optional<QueryValues>(std::move(q));
}

Result<void> PrintRawJSON(IOStreams& io, const std::string& payload) {
  std::string_view t = text::TrimSpace(payload);
  if (t.empty() || t == "null") return output::JSON(io, nullptr);
  // The payload is written straight from its text: a large one is never held twice.
  auto shape = text::CheckJSONText(payload);
  // The whole text is checked before writing starts, so a malformed payload produces an error and
  // no partial output.
  if (!shape) return FailWrap(shape.error(), "decode response payload");
  if (io.out == nullptr) return Fail("write output failed: no output stream");
  return output::WriteJSONText(*io.out, io.outputFormat, payload, *shape, output::CSVStyleOf(io));
}

}  // namespace qor::cmdutil
