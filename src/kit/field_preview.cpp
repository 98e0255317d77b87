#include "kit/field_preview.h"

#include <string>

#include "text/utf8.h"

namespace qor::kit {
namespace {

// s left-aligned in a field of `width` characters (Unicode code points; a byte that is not
// UTF-8 counts as one).
std::string padRight(std::string_view s, std::size_t width) {
  std::size_t count = 0;
  for (std::size_t i = 0; i < s.size(); ++count) {
    char32_t cp = 0;
    std::size_t n = text::DecodeRune(s, i, cp);
    i += n == 0 ? 1 : n;
  }
  std::string out(s);
  if (count < width) out.append(width - count, ' ');
  return out;
}

}  // namespace

void PrintFieldPreview(std::ostream& out, std::string_view title,
                       const std::vector<dataformat::common::FieldMeta>& metas) {
  if (metas.empty()) return;
  out << title << "\n";
  out << padRight("Field Name", 30) << " | " << padRight("Description", 50) << " | System\n";
  out << std::string(102, '-') << "\n";
  for (const auto& m : metas) {
    out << padRight(m.FieldName, 30) << " | " << padRight(m.DisplayName, 50) << " | "
        << (m.IsSystem ? "Yes" : "No") << "\n";
  }
  out << "\n";
}

}  // namespace qor::kit
