#include "output/format.h"

#include "text/ascii.h"
#include "text/utf8.h"

namespace qor::output {
namespace {

std::string& current() {
  static std::string format = "json";
  return format;
}

}  // namespace

void SetFormat(std::string_view name) {
  std::string v = text::LowerTrimmed(name);
  if (v == "raw") {
    current() = "raw";
  } else if (v == "yaml" || v == "yml") {
    current() = "yaml";
  } else if (v == "table") {
    current() = "table";
  } else {
    current() = "json";
  }
}

const std::string& CurrentFormat() {
  return current();
}

}  // namespace qor::output
