#include <windows.h>

#include <cwchar>

#include "sys/iostreams.h"
#include "sys/windows_text.h"

namespace qor::sys {

Environment Environment::FromProcess() {
  std::map<std::string, std::string> vars;
  // The wide block, as UTF-8 whatever the code page (a user name or folder may be non-ASCII).
  // Entries whose name starts with "=" are the shell's per-drive folders, not variables.
  if (wchar_t* block = GetEnvironmentStringsW()) {
    for (const wchar_t* e = block; *e != L'\0'; e += std::wcslen(e) + 1) {
      std::string entry = Narrow(e);
      auto eq = entry.find('=', 1);
      if (entry.starts_with('=') || eq == std::string::npos) continue;
      vars.emplace(entry.substr(0, eq), entry.substr(eq + 1));
    }
    FreeEnvironmentStringsW(block);
  }
  return Environment(std::move(vars));
}

}  // namespace qor::sys
