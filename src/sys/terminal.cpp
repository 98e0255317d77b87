/*
 * Works out the size output is fitted to, asking the terminal only for what the environment leaves
 * open, and splits command lines into words in a single pass.
 */
#include "sys/terminal.h"

#include <charconv>

namespace qor::sys {
namespace {

std::size_t positive(const std::string& text) {
  std::size_t n = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
  // The whole text must be a number that fits: "80x", "-5" and an empty text all give 0, which
  // callers take as unknown.
  if (ec != std::errc() || end != text.data() + text.size()) return 0;
  return n;
}

}  // namespace

TerminalSize TerminalSizeOf(int fd, const Environment& env) {
  TerminalSize size{positive(env.Get("COLUMNS")), positive(env.Get("LINES"))};
  if (size.columns > 0 && size.rows > 0) return size;
  if (auto real = QueryTerminalSize(fd)) {
    if (size.columns == 0) size.columns = real->columns;
    if (size.rows == 0) size.rows = real->rows;
  }
  return size;
}

std::vector<std::string> SplitCommandLine(std::string_view command) {
  std::vector<std::string> words;
  std::string word;
  // Kept apart from word being empty, so that '' still yields an empty word.
  bool inWord = false;
  for (std::size_t i = 0; i < command.size(); ++i) {
    char c = command[i];
    if (c == ' ' || c == '\t' || c == '\n') {
      if (inWord) words.push_back(std::move(word));
      // A moved-from string has unspecified content, so it is emptied before the next word.
      word.clear();
      inWord = false;
      continue;
    }
    inWord = true;
    if (c == '\'') {
      for (++i; i < command.size() && command[i] != '\''; ++i)
        word.push_back(command[i]);
    } else if (c == '"') {
      for (++i; i < command.size() && command[i] != '"'; ++i) {
        // Within double quotes a backslash escapes only these four characters; before others it
        // stays, so "a\n" keeps both.
        if (command[i] == '\\' && i + 1 < command.size() &&
            std::string_view("\"\\$`").find(command[i + 1]) != std::string_view::npos) {
          ++i;
        }
        word.push_back(command[i]);
      }
    } else if (c == '\\' && i + 1 < command.size()) {
      word.push_back(command[++i]);
    } else {
      word.push_back(c);
    }
  }
  if (inWord) words.push_back(std::move(word));
  return words;
}

}  // namespace qor::sys
