// Whole-file reads and atomic replacement of the program's files.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <sys/types.h>

#include "errors/error.h"

namespace qor::config {

// Replaces the file at path with data so that readers see either the old or the new content,
// never a part: a new temporary file ".<base>.tmp-XXXXXX" in the same directory (created
// with mode 0600), all bytes written and flushed to stable storage, closed, given mode, renamed
// over path; then the directory is flushed so the rename survives a crash. Fails with
// "create temp for <path>: ...", "write temp for <path>: ...", "sync temp for <path>: ...",
// "close temp for <path>: ...", "chmod temp for <path>: ..." or "rename temp to <path>: ...";
// on failure the temporary file is removed and the previous file is left as it was. When path
// is a symbolic link, the file at the end of its chain of links is replaced (in its own
// directory, named in the messages) and the link stays.
Result<void> WriteFileAtomic(const std::string& path, std::string_view data, mode_t mode);

// The whole content of the regular file at path (links followed), or nothing when it does not
// exist. Fails with "open <path>: ..." or "read <path>: ..." on other errors, a path that is no
// regular file ("read <path>: not a regular file (a FIFO)") and a file above 16 MB included
// (sys::ReadRegularFile).
Result<std::optional<std::string>> readFileIfExists(const std::string& path);

// Creates dir and its missing parents with mode (less the umask); existing directories are left
// as they are. Fails with "mkdir <dir>: ..." naming the directory that failed.
Result<void> makeDirs(const std::string& dir, mode_t mode);

// The directory part of path ("." when it has none, "/" for a file in the root).
std::string dirName(std::string_view path);

// The last element of path.
std::string baseName(std::string_view path);

// dir joined with name ("name" alone when dir is ".").
std::string joinPath(std::string_view dir, std::string_view name);

}  // namespace qor::config
