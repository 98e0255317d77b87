// Text at the Windows API boundary: UTF-8 strings to the UTF-16 the wide functions take, and the
// system's message for an error code. Declared on Windows only.
#pragma once

#ifdef _WIN32
#include <string>
#include <string_view>

namespace qor::sys {

// s (UTF-8) as UTF-16; an empty string for an empty s. Invalid bytes become U+FFFD.
std::wstring Widen(std::string_view s);

// The system's message for the error code (GetLastError) without its final full stop and line
// break, or "error <code>" when the system has none.
std::string WindowsErrorText(unsigned long code);

}  // namespace qor::sys
#endif
