#include "output/stream.h"

namespace qor::output {

Result<void> WriteAll(std::ostream& out, std::string_view text) {
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
  out.flush();
  if (!out) return Fail("write output failed");
  return {};
}

}  // namespace qor::output
