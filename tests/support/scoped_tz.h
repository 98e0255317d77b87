// The time zone of a test: TZ set for the life of the object, the previous value put back.
#pragma once

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

namespace qor::testing {

class ScopedTZ {
 public:
  explicit ScopedTZ(const char* tz) {
    const char* saved = std::getenv("TZ");
    if (saved != nullptr) saved_ = saved;
    Set(tz);
  }
  ~ScopedTZ() {
    if (saved_) {
      ::setenv("TZ", saved_->c_str(), 1);
    } else {
      ::unsetenv("TZ");
    }
    ::tzset();
  }
  ScopedTZ(const ScopedTZ&) = delete;
  ScopedTZ& operator=(const ScopedTZ&) = delete;

  void Set(const char* tz) {
    ::setenv("TZ", tz, 1);
    ::tzset();
  }

 private:
  std::optional<std::string> saved_;
};

}  // namespace qor::testing
