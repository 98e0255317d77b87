/*
 * Starts programs with chosen standard streams and environment and collects how they ended; one
 * half is built on CreateProcessW, the other on posix_spawn. A caller usually makes a pipe, hands
 * its write end to Child::Start through a ChildSpec, closes its own copy of that end, drains the
 * read end with ReadAll and then waits. The exit status is kept in Impl once it has been
 * collected, and Wait, Poll, Kill and the destructor look there first, so an ended child is
 * neither waited for nor killed again.
 */
#include "support/child_process.h"

#include <cerrno>
#include <cstdlib>
#include <cwchar>
#include <map>
#include <mutex>

#include "support/paths.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <unistd.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>

// POSIX leaves the declaration of this variable to the program.
extern char** environ;
#endif

namespace qor::testing {

namespace {

// Splits "NAME=value" at the first "=" (a Windows name may start with "=").
std::pair<std::string, std::string> splitEntry(const std::string& entry) {
  // The search starts at index 1, so "=C:=C:\dir" splits into "=C:" and "C:\dir", while "A=1"
  // still splits into "A" and "1".
  auto eq = entry.find('=', 1);
  if (eq == std::string::npos) return {entry, ""};
  return {entry.substr(0, eq), entry.substr(eq + 1)};
}

}  // namespace

// Setting fd to -1 makes a second call harmless, where closing the old number again could hit a
// descriptor opened since.
void CloseFd(int& fd) {
  if (fd >= 0) ::close(fd);
  fd = -1;
}

std::string ReadAll(int fd) {
  std::string out;
  char buf[4096];
  for (;;) {
    // A pipe reports its end (0) only when no write end is open anywhere, so the caller must close
    // its own copy first or this blocks for good. An error also ends the loop and keeps what was
    // read before it.
    auto n = ::read(fd, buf, sizeof buf);
    if (n <= 0) break;
    out.append(buf, static_cast<std::size_t>(n));
  }
  return out;
}

std::string BuiltExecutable(const std::string& name) {
#ifdef _WIN32
  return BinaryDir() + "/" + name + ".exe";
#else
  return BinaryDir() + "/" + name;
#endif
}

#ifdef _WIN32

namespace {

std::wstring widen(const std::string& s) {
  if (s.empty()) return {};
  // The first call only measures, the second converts. The length is passed explicitly, so no
  // terminator is counted in n.
  int n = ::MultiByteToWideChar(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), nullptr, 0);
  std::wstring w(static_cast<std::size_t>(n), L'\0');
  ::MultiByteToWideChar(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), w.data(), n);
  return w;
}

std::string narrow(const wchar_t* w, std::size_t len) {
  if (len == 0) return {};
  int n = ::WideCharToMultiByte(CP_UTF8, 0, w, static_cast<int>(len), nullptr, 0, nullptr, nullptr);
  std::string s(static_cast<std::size_t>(n), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, w, static_cast<int>(len), s.data(), n, nullptr, nullptr);
  return s;
}

// One argument quoted as the C runtime's command-line parser reads it back.
void appendQuoted(std::wstring& line, const std::wstring& arg) {
  // An empty argument has to be written as a pair of quotes, or it would vanish from the command
  // line.
  if (!arg.empty() && arg.find_first_of(L" \t\n\v\"") == std::wstring::npos) {
    line += arg;
    return;
  }
  line += L'"';
  for (auto it = arg.begin();; ++it) {
    std::size_t backslashes = 0;
    while (it != arg.end() && *it == L'\\') {
      ++it;
      ++backslashes;
    }
    if (it == arg.end()) {
      line.append(backslashes * 2, L'\\');
      break;
    }
    if (*it == L'"') {
      line.append(backslashes * 2 + 1, L'\\');
    } else {
      line.append(backslashes, L'\\');
    }
    line += *it;
  }
  line += L'"';
}

std::string lastError(const std::string& what) {
  return what + ": Windows error " + std::to_string(::GetLastError());
}

// Case-insensitive names, as Windows compares them.
struct NameLess {
  // "Path" and "PATH" land on one map entry: the later value wins, under the spelling that was
  // inserted first.
  bool operator()(const std::string& a, const std::string& b) const {
    return ::_stricmp(a.c_str(), b.c_str()) < 0;
  }
};

std::mutex startMu;  // one start at a time: the inheritable handles go to that child only

}  // namespace

struct Child::Impl {
  HANDLE process = nullptr;
  std::optional<int> status;
  ~Impl() {
    if (process != nullptr) ::CloseHandle(process);
  }
};

bool MakePipe(Pipe& pipe) {
  int fds[2];
  // Neither end is inheritable; Start makes an inheritable duplicate of the one a child is given.
  // A stray write end in some other child would keep ReadAll from seeing the end.
  if (::_pipe(fds, 65536, _O_BINARY | _O_NOINHERIT) != 0) return false;
  pipe.read = fds[0];
  pipe.write = fds[1];
  return true;
}

std::string SelfExecutable() {
  std::wstring buf(32768, L'\0');
  DWORD n = ::GetModuleFileNameW(nullptr, buf.data(), static_cast<DWORD>(buf.size()));
  return narrow(buf.data(), n);
}

std::vector<std::string> EnvironmentWith(const std::vector<std::string>& extra) {
  std::map<std::string, std::string, NameLess> vars;
  wchar_t* block = ::GetEnvironmentStringsW();
  // The block is a run of null-terminated strings closed by an empty one, so each step skips a
  // string and its terminator.
  for (const wchar_t* p = block; p != nullptr && *p != L'\0'; p += wcslen(p) + 1) {
    auto [name, value] = splitEntry(narrow(p, wcslen(p)));
    vars[name] = value;
  }
  if (block != nullptr) ::FreeEnvironmentStringsW(block);
  for (const auto& e : extra) {
    auto [name, value] = splitEntry(e);
    vars[name] = value;
  }
  std::vector<std::string> out;
  for (const auto& [name, value] : vars)
    out.push_back(name + "=" + value);
  return out;
}

std::optional<Child> Child::Start(const ChildSpec& spec, std::string* error) {
  auto fail = [&](const std::string& why) -> std::optional<Child> {
    if (error != nullptr) *error = why;
    return std::nullopt;
  };
  if (spec.argv.empty()) return fail("no program");
  std::lock_guard lock(startMu);

  SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  // This process's copies of the child's stream handles. They are closed after the start whether
  // it worked or not; a copy of a pipe's write end left open here would keep its reader waiting.
  std::vector<HANDLE> owned;
  auto closeOwned = [&] {
    for (HANDLE h : owned)
      ::CloseHandle(h);
  };
  // An inheritable handle for one standard stream.
  auto streamHandle = [&](const Stream& s, DWORD stdId, bool input) -> HANDLE {
    HANDLE h = INVALID_HANDLE_VALUE;
    switch (s.kind) {
      case Stream::Kind::Null:
        h = ::CreateFileW(L"NUL", input ? GENERIC_READ : GENERIC_WRITE,
                          FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, OPEN_EXISTING, 0, nullptr);
        break;
      case Stream::Kind::File:
        h = ::CreateFileW(widen(s.path).c_str(), GENERIC_WRITE,
                          FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, &inherit,
                          CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        break;
      case Stream::Kind::Inherit:
      case Stream::Kind::Fd: {
        HANDLE source = s.kind == Stream::Kind::Fd
                            ? reinterpret_cast<HANDLE>(::_get_osfhandle(s.fd))
                            : ::GetStdHandle(stdId);
        // The duplicate is inheritable while the source keeps its own setting and stays with its
        // owner. GetStdHandle gives null when this process has no such stream, which counts as a
        // failure here.
        if (source == INVALID_HANDLE_VALUE || source == nullptr ||
            !::DuplicateHandle(::GetCurrentProcess(), source, ::GetCurrentProcess(), &h, 0, TRUE,
                               DUPLICATE_SAME_ACCESS)) {
          h = INVALID_HANDLE_VALUE;
        }
        break;
      }
    }
    if (h != INVALID_HANDLE_VALUE) owned.push_back(h);
    return h;
  };

  STARTUPINFOW si{};
  si.cb = sizeof si;
  si.dwFlags = STARTF_USESTDHANDLES;
  si.hStdInput = streamHandle(spec.in, STD_INPUT_HANDLE, true);
  si.hStdOutput = streamHandle(spec.out, STD_OUTPUT_HANDLE, false);
  si.hStdError = streamHandle(spec.err, STD_ERROR_HANDLE, false);
  if (si.hStdInput == INVALID_HANDLE_VALUE || si.hStdOutput == INVALID_HANDLE_VALUE ||
      si.hStdError == INVALID_HANDLE_VALUE) {
    // The message is built before closeOwned, since closing handles may change the last error.
    std::string why = lastError("standard stream of " + spec.argv[0]);
    closeOwned();
    return fail(why);
  }

  std::wstring line;
  for (const auto& a : spec.argv) {
    if (!line.empty()) line += L' ';
    appendQuoted(line, widen(a));
  }

  std::wstring envBlock;
  if (spec.env) {
    std::map<std::string, std::string, NameLess> vars;
    for (const auto& e : *spec.env) {
      auto [name, value] = splitEntry(e);
      vars[name] = value;
    }
    if (vars.contains("HOME") && !vars.contains("USERPROFILE")) vars["USERPROFILE"] = vars["HOME"];
    // Entries of the caller win over these, and the lookup ignores case, so "SYSTEMROOT" in the
    // list counts as SystemRoot.
    for (const char* name : {"SystemRoot", "SystemDrive", "windir", "TEMP", "TMP", "COMSPEC"}) {
      if (vars.contains(name)) continue;
      if (const char* v = std::getenv(name)) vars[name] = v;
    }
    for (const auto& [name, value] : vars) {
      envBlock += widen(name + "=" + value);
      envBlock += L'\0';
    }
    envBlock += L'\0';
  }

  PROCESS_INFORMATION pi{};
  // Passing TRUE hands over whatever handles are inheritable at this moment, which is why startMu
  // is held. CreateProcessW may write into the command line, so it gets the mutable buffer of
  // line.
  BOOL ok = ::CreateProcessW(widen(spec.argv[0]).c_str(), line.data(), nullptr, nullptr, TRUE,
                             CREATE_UNICODE_ENVIRONMENT | CREATE_NO_WINDOW,
                             spec.env ? envBlock.data() : nullptr, nullptr, &si, &pi);
  std::string why = ok ? "" : lastError("start " + spec.argv[0]);
  closeOwned();
  if (!ok) return fail(why);
  ::CloseHandle(pi.hThread);
  auto impl = std::make_unique<Impl>();
  impl->process = pi.hProcess;
  return Child(std::move(impl));
}

int Child::Wait() {
  if (impl_->status) return *impl_->status;
  ::WaitForSingleObject(impl_->process, INFINITE);
  DWORD code = 0;
  ::GetExitCodeProcess(impl_->process, &code);
  impl_->status = static_cast<int>(code);
  return *impl_->status;
}

std::optional<int> Child::Poll() {
  if (impl_->status) return impl_->status;
  // A timeout of 0 asks without blocking; once the process has ended, Wait returns at once and
  // stores the status.
  if (::WaitForSingleObject(impl_->process, 0) != WAIT_OBJECT_0) return std::nullopt;
  return Wait();
}

void Child::Kill() {
  if (!impl_->status) ::TerminateProcess(impl_->process, kKilledStatus);
}

#else  // POSIX

struct Child::Impl {
  pid_t pid = -1;
  std::optional<int> status;
};

bool MakePipe(Pipe& pipe) {
  int fds[2];
  // The close-on-exec flag is set as the pipe is made, leaving no gap in which another thread's
  // child could inherit an end. The dup2 in Start gives the child a copy without the flag.
  if (::pipe2(fds, O_CLOEXEC) != 0) return false;
  pipe.read = fds[0];
  pipe.write = fds[1];
  return true;
}

std::string SelfExecutable() {
  char buf[PATH_MAX];
  // readlink writes no terminator, so the string is built from the returned length.
  auto n = ::readlink("/proc/self/exe", buf, sizeof buf);
  return n > 0 ? std::string(buf, static_cast<std::size_t>(n)) : std::string("/proc/self/exe");
}

std::vector<std::string> EnvironmentWith(const std::vector<std::string>& extra) {
  std::map<std::string, std::string> vars;
  for (char** e = environ; *e != nullptr; ++e) {
    auto [name, value] = splitEntry(*e);
    vars[name] = value;
  }
  for (const auto& e : extra) {
    auto [name, value] = splitEntry(e);
    vars[name] = value;
  }
  std::vector<std::string> out;
  for (const auto& [name, value] : vars)
    out.push_back(name + "=" + value);
  return out;
}

std::optional<Child> Child::Start(const ChildSpec& spec, std::string* error) {
  auto fail = [&](const std::string& why) -> std::optional<Child> {
    if (error != nullptr) *error = why;
    return std::nullopt;
  };
  if (spec.argv.empty()) return fail("no program");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Only records the actions; they are carried out in the child before the program runs. Inherit
  // records none, which leaves this process's stream in place.
  auto redirect = [&](const Stream& s, int target) {
    switch (s.kind) {
      case Stream::Kind::Null:
        posix_spawn_file_actions_addopen(&actions, target, "/dev/null",
                                         target == 0 ? O_RDONLY : O_WRONLY, 0);
        break;
      case Stream::Kind::File:
        posix_spawn_file_actions_addopen(&actions, target, s.path.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0600);
        break;
      case Stream::Kind::Fd:
        posix_spawn_file_actions_adddup2(&actions, s.fd, target);
        break;
      case Stream::Kind::Inherit:
        break;
    }
  };
  redirect(spec.in, 0);
  redirect(spec.out, 1);
  redirect(spec.err, 2);

  // posix_spawn takes arrays of mutable char pointers ended by null. The pointers lead into args
  // and vars, so both must stay unchanged until the call returns.
  std::vector<std::string> args = spec.argv;
  std::vector<char*> argv;
  for (auto& a : args)
    argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<std::string> vars = spec.env.value_or(std::vector<std::string>{});
  std::vector<char*> envp;
  for (auto& v : vars)
    envp.push_back(v.data());
  envp.push_back(nullptr);

  pid_t pid = -1;
  // The error number is the return value, not errno. The path is used as given, without a search
  // of PATH.
  int rc = ::posix_spawn(&pid, args[0].c_str(), &actions, nullptr, argv.data(),
                         spec.env ? envp.data() : environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return fail("start " + args[0] + ": error " + std::to_string(rc));
  auto impl = std::make_unique<Impl>();
  impl->pid = pid;
  return Child(std::move(impl));
}

namespace {

int decodeStatus(int wstatus) {
  // An exit with 3 gives 3; an end by SIGKILL (9) gives 128 + 9 = 137, equal to kKilledStatus.
  return WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
}

}  // namespace

int Child::Wait() {
  if (impl_->status) return *impl_->status;
  int wstatus = 0;
  while (::waitpid(impl_->pid, &wstatus, 0) < 0) {
    // A signal handled by this process can interrupt the wait, which is then repeated. Other
    // errors give -1, and no status is stored.
    if (errno != EINTR) return -1;
  }
  impl_->status = decodeStatus(wstatus);
  return *impl_->status;
}

std::optional<int> Child::Poll() {
  if (impl_->status) return impl_->status;
  int wstatus = 0;
  // With WNOHANG the result is 0 while the child runs. A successful call reaps the child and can't
  // be repeated, so the status is stored at once.
  if (::waitpid(impl_->pid, &wstatus, WNOHANG) != impl_->pid) return std::nullopt;
  impl_->status = decodeStatus(wstatus);
  return impl_->status;
}

void Child::Kill() {
  // Once the child is reaped its pid may belong to another process, so the signal is sent only
  // while no status is stored.
  if (!impl_->status) ::kill(impl_->pid, SIGKILL);
}

#endif

Child::Child(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Child::Child(Child&& other) noexcept = default;
Child& Child::operator=(Child&& other) noexcept = default;

Child::~Child() {
  // impl_ is null after a move. Kill comes first so that Wait doesn't block on a child that would
  // run on; Wait then reaps it.
  if (impl_ && !impl_->status) {
    Kill();
    Wait();
  }
}

}  // namespace qor::testing
