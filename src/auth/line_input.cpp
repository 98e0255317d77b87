/*
 * Reads a line with std::getline, keeping a broken stream (an error) apart from ended input (a
 * flag).
 */
#include "auth/line_input.h"

namespace qor::auth {

qor::Result<Line> ReadLine(std::istream* in) {
  Line line;
  if (in == nullptr) {
    line.eof = true;
    return line;
  }
  if (in->bad()) return Fail("read failed");
  std::getline(*in, line.text);
  if (in->bad()) return Fail("read failed");
  if (in->eof()) line.eof = true;
  // getline drops only the '\n', so input with CRLF line ends still carries a '\r' here.
  if (!line.text.empty() && line.text.back() == '\r') line.text.pop_back();
  return line;
}

}  // namespace qor::auth
