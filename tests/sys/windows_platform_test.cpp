// The Windows platform layer: paths at the API boundary, atomic replacement beside readers and
// through links, the checks on the program's own files, and telling a closed reader from
// another failed write. Windows only (under Wine in CI); the POSIX twins are covered by the
// tests of their callers.
#ifdef _WIN32
#include <windows.h>
// windows.h first: the others need its types.
#include <fcntl.h>
#include <io.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "config/atomic_file.h"
#include "config/random_id.h"
#include "output/reader_gone.h"
#include "sys/read_file.h"
#include "sys/windows_text.h"

namespace qor {
namespace {

// A fresh folder under the temporary directory, removed with its content afterwards.
class Folder {
 public:
  Folder() : path_(std::filesystem::temp_directory_path() / ("qor-win-" + config::randomID())) {
    std::filesystem::create_directories(path_);
  }
  ~Folder() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  Folder(const Folder&) = delete;
  Folder& operator=(const Folder&) = delete;
  std::string path() const { return path_.string(); }
  // The names in the folder at path (the temporary files a failed write must not leave).
  static std::vector<std::string> names(const std::string& path) {
    std::vector<std::string> out;
    WIN32_FIND_DATAW found{};
    HANDLE h = FindFirstFileW((sys::WidePath(path) + L"\\*").c_str(), &found);
    if (h == INVALID_HANDLE_VALUE) return out;
    do {
      std::wstring name = found.cFileName;
      if (name != L"." && name != L"..") out.push_back(sys::Narrow(name));
    } while (FindNextFileW(h, &found));
    FindClose(h);
    return out;
  }

 private:
  std::filesystem::path path_;
};

TEST(WindowsPaths, JoinAndSplitKeepTheSeparatorInUse) {
  struct Case {
    std::string dir, name, joined;
  };
  const std::vector<Case> cases = {
      {"C:\\Users\\a", "config.json", "C:\\Users\\a\\config.json"},
      {"C:\\Users\\a\\", "config.json", "C:\\Users\\a\\config.json"},
      {"C:", "f", "C:\\f"},
      {"/tmp/x", "c.json", "/tmp/x/c.json"},
      {"C:/Users/a", "c.json", "C:/Users/a/c.json"},
      {".", "c.json", "c.json"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.dir);
    std::string joined = config::joinPath(c.dir, c.name);
    EXPECT_EQ(joined, c.joined);
    EXPECT_EQ(config::baseName(joined), c.name);
  }
  EXPECT_EQ(config::dirName("C:\\Users\\a\\config.json"), "C:\\Users\\a");
  EXPECT_EQ(config::dirName("C:\\Users\\a\\\\config.json"), "C:\\Users\\a");
  EXPECT_EQ(config::dirName("C:/Users/a\\config.json"), "C:/Users/a");
  EXPECT_EQ(config::dirName("\\config.json"), "\\");
  EXPECT_EQ(config::dirName("config.json"), ".");
}

TEST(WindowsPaths, WidePathTakesLongPathsInTheirLongForm) {
  EXPECT_EQ(sys::WidePath("C:/a/b"), L"C:\\a\\b");
  EXPECT_EQ(sys::WidePath("数据\\x"), L"\u6570\u636e\\x");
  std::string longName(300, 'x');
  EXPECT_EQ(sys::WidePath("C:/a/" + longName), L"\\\\?\\C:\\a\\" + sys::Widen(longName));
  EXPECT_EQ(sys::WidePath("\\\\server\\share\\" + longName),
            L"\\\\?\\UNC\\server\\share\\" + sys::Widen(longName));
  // Already in the long form: left as it is.
  std::wstring given = L"\\\\?\\C:\\" + sys::Widen(longName);
  EXPECT_EQ(sys::WidePath(sys::Narrow(given)), given);
  // Relative and long: made absolute first.
  std::wstring relative = sys::WidePath(longName);
  EXPECT_TRUE(relative.starts_with(L"\\\\?\\")) << sys::Narrow(relative);
  EXPECT_TRUE(relative.ends_with(L"\\" + sys::Widen(longName))) << sys::Narrow(relative);
}

TEST(WindowsFiles, LongAndNonASCIIPathsAreWrittenAndRead) {
  Folder f;
  std::string dir =
      f.path() + "\\数据-" + std::string(120, 'd') + "\\" + std::string(120, 'e') + "\\ü";
  std::string path = config::joinPath(dir, "config.json");
  ASSERT_GT(path.size(), 260u);
  ASSERT_TRUE(config::makeDirs(dir, 0700));
  ASSERT_TRUE(config::WriteFileAtomic(path, "{}\n", 0600));
  auto content = sys::ReadFile(path);
  ASSERT_TRUE(content) << content.error().message();
  EXPECT_EQ(*content, "{}\n");
  EXPECT_EQ(Folder::names(dir), std::vector<std::string>{"config.json"});

  auto missing = sys::ReadFile(config::joinPath(dir, "none.json"));
  ASSERT_FALSE(missing);
  ASSERT_NE(missing.error().payload<sys::FileError>(), nullptr);
  EXPECT_EQ(missing.error().payload<sys::FileError>()->Code, ENOENT);
  auto folder = sys::ReadFile(dir);
  ASSERT_FALSE(folder);
  EXPECT_EQ(folder.error().message(), "read " + dir + ": is a directory");
}

// The program's own files (configuration, credentials, spec files) are read only when they are
// regular files within the limit; the message names the file and why.
TEST(WindowsFiles, OwnFilesAreRegularAndWithinTheLimit) {
  Folder f;
  constexpr std::size_t kLimit = std::size_t{1} << 20;
  std::string exact = f.path() + "\\exact.json";
  std::string big = f.path() + "\\big.json";
  ASSERT_TRUE(config::WriteFileAtomic(exact, std::string(kLimit, 'x'), 0600));
  ASSERT_TRUE(config::WriteFileAtomic(big, std::string(kLimit * 2, 'x'), 0600));
  auto read = sys::ReadRegularFile(exact, kLimit);
  ASSERT_TRUE(read) << read.error().message();
  EXPECT_EQ(read->size(), kLimit);

  struct Case {
    std::string path, message;
  };
  const std::vector<Case> refused = {
      {big, "read " + big + ": larger than 1 MB (2.0 MB)"},
      {"NUL", "read NUL: not a regular file (a character device)"},
      {f.path(), "read " + f.path() + ": is a directory"},
      {f.path() + "\\none.json", "open " + f.path() + "\\none.json: no such file or directory"},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(c.path);
    auto r = sys::ReadRegularFile(c.path, kLimit);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().message(), c.message);
    ASSERT_NE(r.error().payload<sys::FileError>(), nullptr);
    EXPECT_EQ(r.error().payload<sys::FileError>()->Path, c.path);
  }
  // A missing file is no file yet, as on Linux.
  auto missing = config::readFileIfExists(f.path() + "\\none.json");
  ASSERT_TRUE(missing) << missing.error().message();
  EXPECT_FALSE(missing->has_value());
}

// A configuration that is a symbolic link (a dotfile manager's) stays one: the file it points
// to is replaced in its own folder.
TEST(WindowsFiles, ReplaceThroughASymbolicLinkKeepsTheLink) {
  Folder f;
  std::string realDir = f.path() + "\\dotfiles";
  ASSERT_TRUE(config::makeDirs(realDir, 0700));
  std::string real = realDir + "\\config.json";
  std::string link = f.path() + "\\config.json";
  ASSERT_TRUE(config::WriteFileAtomic(real, "old\n", 0600));
  if (!CreateSymbolicLinkW(sys::WidePath(link).c_str(), sys::WidePath(real).c_str(),
                           SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE)) {
    GTEST_SKIP() << "no symbolic links here: error " << GetLastError();
  }
  DWORD attrs = GetFileAttributesW(sys::WidePath(link).c_str());
  if (attrs == INVALID_FILE_ATTRIBUTES || (attrs & FILE_ATTRIBUTE_REPARSE_POINT) == 0) {
    GTEST_SKIP() << "this system does not show a symbolic link as a reparse point";
  }
  auto written = config::WriteFileAtomic(link, "new\n", 0600);
  ASSERT_TRUE(written) << written.error().message();
  EXPECT_EQ(sys::ReadFile(real).value_or(""), "new\n");
  attrs = GetFileAttributesW(sys::WidePath(link).c_str());
  EXPECT_NE(attrs & FILE_ATTRIBUTE_REPARSE_POINT, 0u);
  EXPECT_EQ(Folder::names(realDir), std::vector<std::string>{"config.json"});
}

// Opens path for reading, sharing deletion (as the program's own readers do) or not.
HANDLE openForReading(const std::string& path, bool shareDelete) {
  DWORD share = FILE_SHARE_READ | FILE_SHARE_WRITE | (shareDelete ? FILE_SHARE_DELETE : 0);
  return CreateFileW(sys::WidePath(path).c_str(), GENERIC_READ, share, nullptr, OPEN_EXISTING,
                     FILE_ATTRIBUTE_NORMAL, nullptr);
}

TEST(WindowsFiles, ReplaceWaitsBrieflyForAReader) {
  Folder f;
  std::string path = f.path() + "\\config.json";
  ASSERT_TRUE(config::WriteFileAtomic(path, "old\n", 0600));

  // A reader that lets go within the retry: the replacement waits for it.
  for (bool shareDelete : {true, false}) {
    SCOPED_TRACE(shareDelete ? "sharing deletion" : "not sharing deletion");
    HANDLE held = openForReading(path, shareDelete);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    std::thread release([held] {
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
      CloseHandle(held);
    });
    std::string next = shareDelete ? "second\n" : "third\n";
    auto replaced = config::WriteFileAtomic(path, next, 0600);
    release.join();
    EXPECT_TRUE(replaced) << (replaced ? "" : replaced.error().message());
    EXPECT_EQ(sys::ReadFile(path).value_or(""), next);
  }

  // One that holds on past the retry: the write fails, the old content stays, no temporary file
  // is left.
  HANDLE held = openForReading(path, false);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  auto refused = config::WriteFileAtomic(path, "fourth\n", 0600);
  CloseHandle(held);
  if (refused) GTEST_SKIP() << "this system replaces a file that is open for reading";
  EXPECT_TRUE(refused.error().message().starts_with("rename temp to " + path + ": "))
      << refused.error().message();
  EXPECT_EQ(sys::ReadFile(path).value_or(""), "third\n");
  EXPECT_EQ(Folder::names(f.path()), std::vector<std::string>{"config.json"});
}

// The C library descriptor of a new pipe's writing end; the reading end in *reader.
int pipeWriter(HANDLE* reader) {
  HANDLE writer = nullptr;
  if (!CreatePipe(reader, &writer, nullptr, 0)) return -1;
  return _open_osfhandle(reinterpret_cast<intptr_t>(writer), _O_WRONLY | _O_BINARY);
}

TEST(WindowsOutput, ReaderGoneTellsAClosedPipeFromOtherTargets) {
  // A live pipe is no reader gone.
  HANDLE reader = nullptr;
  int live = pipeWriter(&reader);
  ASSERT_GE(live, 0);
  EXPECT_FALSE(output::ReaderGone(live));
  _close(live);
  CloseHandle(reader);

  // A file is never one, whatever failed.
  Folder f;
  std::string path = f.path() + "\\out.txt";
  int file = _wopen(sys::WidePath(path).c_str(), _O_WRONLY | _O_CREAT | _O_BINARY, 0600);
  ASSERT_GE(file, 0);
  EXPECT_FALSE(output::ReaderGone(file));
  _close(file);
  EXPECT_FALSE(output::ReaderGone(-1));

  // A pipe whose reader has closed: the write fails and the reader is gone.
  int closed = pipeWriter(&reader);
  ASSERT_GE(closed, 0);
  CloseHandle(reader);
  EXPECT_EQ(_write(closed, "x", 1), -1);
  EXPECT_TRUE(output::ReaderGone(closed));
  _close(closed);
}

}  // namespace
}  // namespace qor
#endif
