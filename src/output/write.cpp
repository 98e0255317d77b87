#include "output/write.h"

#include "output/format.h"
#include "output/stream.h"
#include "output/table.h"
#include "output/yaml.h"
#include "text/json.h"

namespace qor::output {
namespace {

Result<std::string> encode(std::string_view format, const boost::json::value& v) {
  if (format == "yaml") return EncodeYAML(v);
  if (format == "table") return EncodeTable(v);
  auto s = format == "raw" ? text::EncodeCompact(v) : text::EncodeJSON(v);
  if (s) s->push_back('\n');
  return s;
}

}  // namespace

Result<void> Write(std::ostream& out, std::string_view format, const boost::json::value& v) {
  auto s = encode(format, v);
  if (!s) return std::unexpected(s.error());
  return WriteAll(out, *s);
}

Result<void> JSON(cmdutil::IOStreams& io, const boost::json::value& v) {
  if (io.out == nullptr) return Fail("write output failed: no output stream");
  return Write(*io.out, CurrentFormat(), v);
}

}  // namespace qor::output
