/*
 * Walks two strings side by side, comparing digit runs as numbers and other bytes one by one; the
 * first difference decides.
 */
#include "text/natural.h"

namespace qor::text {
namespace {

bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

// Compares two runs of ASCII digits by value: -1, 0 or 1.
int compareDigitRuns(std::string_view x, std::string_view y) {
  auto strip = [](std::string_view r) {
    std::size_t i = 0;
    // The last digit is kept even if it is zero, so "000" becomes "0". Without leading zeros, the
    // longer run is the larger number.
    while (i + 1 < r.size() && r[i] == '0')
      ++i;
    return r.substr(i);
  };
  x = strip(x);
  y = strip(y);
  if (x.size() != y.size()) return x.size() < y.size() ? -1 : 1;
  int c = x.compare(y);
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

}  // namespace

bool NaturalLess(std::string_view a, std::string_view b) {
  std::size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    if (isDigit(a[i]) && isDigit(b[j])) {
      std::size_t ie = i, je = j;
      while (ie < a.size() && isDigit(a[ie]))
        ++ie;
      while (je < b.size() && isDigit(b[je]))
        ++je;
      int c = compareDigitRuns(a.substr(i, ie - i), b.substr(j, je - j));
      if (c != 0) return c < 0;
      i = ie;
      j = je;
      continue;
    }
    auto x = static_cast<unsigned char>(a[i]);
    auto y = static_cast<unsigned char>(b[j]);
    if (x != y) return x < y;
    ++i;
    ++j;
  }
  if (i < a.size() || j < b.size()) return j < b.size() && i >= a.size();
  // Both strings ended without a difference; "a01" and "a1" get here, and "a01" comes first.
  return a < b;
}

}  // namespace qor::text
