// Text at the Windows API boundary: UTF-8 strings to the UTF-16 the wide functions take, and the
// system's message for an error code. Declared on Windows only.
#pragma once

#ifdef _WIN32
#include <string>
#include <string_view>

namespace qor::sys {

// s (UTF-8) as UTF-16; an empty string for an empty s. Invalid bytes become U+FFFD.
std::wstring Widen(std::string_view s);

// A path (UTF-8) for the wide file functions: separators as backslashes, and an absolute path
// that would pass MAX_PATH in the \\?\ form, which the functions take at any length whatever
// the system's long-path setting.
std::wstring WidePath(std::string_view path);

// s (UTF-16) as UTF-8. Unpaired surrogates become U+FFFD.
std::string Narrow(std::wstring_view s);

// The errno value that stands for a Windows error code (ENOENT for a missing file or folder,
// EACCES for a denied or shared-out one, EPIPE for a closed pipe, ...), EIO for the rest.
int ErrnoFromWindows(unsigned long code);

// The system's message for the error code (GetLastError) without its final full stop and line
// break, or "error <code>" when the system has none.
std::string WindowsErrorText(unsigned long code);

}  // namespace qor::sys
#endif
