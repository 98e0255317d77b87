// The time zone of a test: TZ set for the life of the object, the previous value put back.
#pragma once

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

namespace qor::testing {

// Sets or removes a variable of this process's environment.
inline void SetEnv(const char* name, const char* value) {
#ifdef _WIN32
  ::_putenv_s(name, value);
#else
  ::setenv(name, value, 1);
#endif
}
inline void UnsetEnv(const char* name) {
#ifdef _WIN32
  ::_putenv_s(name, "");  // an empty value removes the variable
#else
  ::unsetenv(name);
#endif
}

// TZ as this platform's C library reads it. POSIX forms pass unchanged; the Windows runtime
// knows only "NAMEoffset[DST]" with a name of three letters, so "UTC" becomes "UTC0" and a
// quoted name ("<-0330>3:30") becomes "UTC" (the name is never shown, only the offset).
inline std::string PortableTZ(const std::string& tz) {
#ifdef _WIN32
  if (tz == "UTC") return "UTC0";
  if (tz.starts_with("<")) {
    auto end = tz.find('>');
    if (end != std::string::npos) return "UTC" + tz.substr(end + 1);
  }
#endif
  return tz;
}

class ScopedTZ {
 public:
  explicit ScopedTZ(const char* tz) {
    const char* saved = std::getenv("TZ");
    if (saved != nullptr) saved_ = saved;
    Set(tz);
  }
  ~ScopedTZ() {
    if (saved_) {
      SetEnv("TZ", saved_->c_str());
    } else {
      UnsetEnv("TZ");
    }
    ::tzset();
  }
  ScopedTZ(const ScopedTZ&) = delete;
  ScopedTZ& operator=(const ScopedTZ&) = delete;

  void Set(const char* tz) {
    SetEnv("TZ", PortableTZ(tz).c_str());
    ::tzset();
  }

 private:
  std::optional<std::string> saved_;
};

}  // namespace qor::testing
