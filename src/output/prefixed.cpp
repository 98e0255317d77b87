/*
 * Forwards output to another stream's buffer, sending the prefix ahead of the first byte. Bulk and
 * single-character writes both pass through start(), which sends it once; flushing alone does not.
 */
#include "output/prefixed.h"

namespace qor::output {

PrefixedStream::PrefixedStream(std::ostream& dest, std::string_view prefix)
    : std::ostream(nullptr), buffer_(dest.rdbuf(), prefix) {
  // Attached here because buffer_ is built after the base class; rdbuf() also clears the badbit
  // set by the null buffer.
  rdbuf(&buffer_);
}

void PrefixedStream::FinishInto(std::ostream& dest) {
  flush();
  if (!*this) dest.setstate(std::ios::badbit);
}

bool PrefixedStream::Buffer::start() {
  if (started_) return true;
  started_ = true;
  auto n = static_cast<std::streamsize>(prefix_.size());
  return dest_ != nullptr && dest_->sputn(prefix_.data(), n) == n;
}

std::streamsize PrefixedStream::Buffer::xsputn(const char* s, std::streamsize n) {
  if (n <= 0) return 0;
  if (!start()) return 0;
  return dest_->sputn(s, n);
}

PrefixedStream::Buffer::int_type PrefixedStream::Buffer::overflow(int_type c) {
  if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
  if (!start()) return traits_type::eof();
  return dest_->sputc(traits_type::to_char_type(c));
}

int PrefixedStream::Buffer::sync() {
  return dest_ == nullptr ? -1 : dest_->pubsync();
}

}  // namespace qor::output
