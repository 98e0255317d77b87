#include "auth/browser.h"

#include <cerrno>
#include <cstring>
#include <vector>

#include "client/url.h"

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include "sys/windows_text.h"
#else
#include <fcntl.h>
#include <spawn.h>
#include <unistd.h>
#endif

namespace qor::auth {
namespace {

#ifdef _WIN32
// One argument for CommandLineToArgvW: as it is unless it is empty or holds a blank or a quote.
// rundll32 hands the rest of its command line to the handler unparsed, so a URL (which holds
// neither once encoded) must not gain quotes it would keep.
std::wstring quoteArgument(const std::wstring& arg) {
  if (!arg.empty() && arg.find_first_of(L" \t\n\v\"") == std::wstring::npos) return arg;
  std::wstring out = L"\"";
  std::size_t backslashes = 0;
  for (wchar_t c : arg) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    if (c == L'"') {
      out.append(backslashes * 2 + 1, L'\\');
    } else {
      out.append(backslashes, L'\\');
    }
    backslashes = 0;
    out.push_back(c);
  }
  out.append(backslashes * 2, L'\\');
  out.push_back(L'"');
  return out;
}

qor::Result<void> startOpener(const std::string& url) {
  // CreateProcessW may write to its command line, hence the mutable buffer.
  std::wstring cmdline = L"rundll32 url.dll,FileProtocolHandler " + quoteArgument(sys::Widen(url));
  STARTUPINFOW si{};
  si.cb = sizeof(si);
  PROCESS_INFORMATION pi{};
  if (!CreateProcessW(nullptr, cmdline.data(), nullptr, nullptr, FALSE,
                      CREATE_NO_WINDOW | DETACHED_PROCESS, nullptr, nullptr, &si, &pi)) {
    return Failf("start rundll32: error {}", GetLastError());
  }
  // Closing the handles only drops this process's references; the child keeps running.
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  return {};
}
#else
qor::Result<void> startOpener(const std::string& url) {
#ifdef __APPLE__
  const char* program = "open";
#else
  const char* program = "xdg-open";
#endif
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The child writes nothing into this program's output and holds none of its descriptors
  // (such as a listening callback socket).
  for (int fd = 0; fd <= 2; ++fd) {
    posix_spawn_file_actions_addopen(&actions, fd, "/dev/null", fd == 0 ? O_RDONLY : O_WRONLY, 0);
  }
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 34))
  posix_spawn_file_actions_addclosefrom_np(&actions, 3);
#endif
  std::vector<char*> argv{const_cast<char*>(program), const_cast<char*>(url.c_str()), nullptr};
  pid_t pid = 0;
  // posix_spawnp returns the error number itself instead of setting errno.
  int rc = posix_spawnp(&pid, program, &actions, nullptr, argv.data(), ::environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return Failf("start {}: {}", program, std::strerror(rc));
  return {};
}
#endif

}  // namespace

qor::Result<void> openBrowser(const std::string& url) {
  auto parsed = client::ParseURL(url);
  if (!parsed || (parsed->Scheme != "http" && parsed->Scheme != "https") || parsed->Host.empty()) {
    return Fail("refusing to open non-http(s) url");
  }
  return startOpener(url);
}

void openIfNeeded(const std::string& url, bool open, std::ostream* warnings,
                  const BrowserOpener& opener) {
  if (!open) return;
  auto ok = opener ? opener(url) : openBrowser(url);
  if (!ok && warnings != nullptr) {
    *warnings << "failed to open browser automatically: " << ok.error().message() << "\n";
  }
}

}  // namespace qor::auth
