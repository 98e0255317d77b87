/*
 * Checks that ReadFile returns a file's whole content, or an error whose message and FileError
 * payload tell the failed step, the path and the errno code. One scratch folder serves the success
 * and the failures.
 */
#include "sys/read_file.h"

#include <gtest/gtest.h>

#include <cerrno>

#include "spec/scratch_dir.h"

namespace qor::sys {
namespace {

TEST(ReadFile, ContentOrTheStepThatFailed) {
  qor::testing::ScratchDir dir;
  std::string big(200000, 'x');  // more than one read
  // A zero byte in the middle would cut the result short if its length came from a terminator.
  big[123456] = '\0';
  dir.write("big", big);
  dir.write("sub/f", "");
  const std::string base = dir.path().string();

  auto ok = ReadFile(base + "/big");
  ASSERT_TRUE(ok.has_value()) << ok.error().message();
  EXPECT_EQ(*ok, big);

  struct Case {
    std::string path;
    std::string wantMessage;
    std::string wantOp;
    int wantCode;
  };
  // A folder fails at the read step, not at open, so Op tells the two apart.
  std::vector<Case> cases = {
      {base + "/missing", "open " + base + "/missing: no such file or directory", "open", ENOENT},
      {base + "/sub", "read " + base + "/sub: is a directory", "read", EISDIR},
#ifdef _WIN32  // a path through a file is a missing path there
      {base + "/big/x", "open " + base + "/big/x: no such file or directory", "open", ENOENT},
#else
      {base + "/big/x", "open " + base + "/big/x: not a directory", "open", ENOTDIR},
#endif
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    auto r = ReadFile(c.path);
    ASSERT_FALSE(r.has_value());
    EXPECT_EQ(r.error().message(), c.wantMessage);
    const FileError* why = r.error().payload<FileError>();
    // Stops here on a missing payload, since the next lines dereference it.
    ASSERT_NE(why, nullptr);
    EXPECT_EQ(why->Op, c.wantOp);
    EXPECT_EQ(why->Path, c.path);
    EXPECT_EQ(why->Code, c.wantCode);
  }
  EXPECT_EQ(ErrnoText(EIO), "input/output error");
}

}  // namespace
}  // namespace qor::sys
