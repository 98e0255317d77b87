// An output stream that puts a fixed text before the first byte written through it, so a
// prefix such as a byte order mark appears only when some output does.
#pragma once

#include <ostream>
#include <streambuf>
#include <string>
#include <string_view>

namespace qor::output {

class PrefixedStream : public std::ostream {
 public:
  // Writes through to dest; prefix goes out just before the first byte does.
  PrefixedStream(std::ostream& dest, std::string_view prefix);
  PrefixedStream(const PrefixedStream&) = delete;
  PrefixedStream& operator=(const PrefixedStream&) = delete;

  // Flushes to dest and carries a failure over to it (dest's badbit is set when a write through
  // this stream failed), so whoever checks dest afterwards sees it. Never fails itself.
  void FinishInto(std::ostream& dest);

 private:
  class Buffer : public std::streambuf {
   public:
    Buffer(std::streambuf* dest, std::string_view prefix) : dest_(dest), prefix_(prefix) {}

   protected:
    std::streamsize xsputn(const char* s, std::streamsize n) override;
    int_type overflow(int_type c) override;
    int sync() override;

   private:
    bool start();
    std::streambuf* dest_;
    std::string prefix_;
    bool started_ = false;
  };
  Buffer buffer_;
};

}  // namespace qor::output
