// Unpaired UTF-16 surrogate escapes in JSON text. A service that cuts a string between the two
// halves of a pair (an emoji) sends "\ud83d" alone; JSON's grammar allows it, but it stands for
// no character, and the parser refuses it. The text is mended first: each such escape becomes
// \ufffd (U+FFFD, the replacement character), as common JSON decoders read it, and the rest of
// the answer is read as it is.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace qor::text {

// Mends JSON text given piece by piece: each \u escape of a high surrogate (D800 to DBFF) that is
// not followed at once by the \u escape of a low surrogate (DC00 to DFFF), and each \u escape of
// a low surrogate that does not follow a high one, is written as \ufffd; every other byte is
// kept. An escape that a piece leaves unfinished is held back until the next piece (at most 11
// bytes). Text outside strings holds no backslash in valid JSON, and is mended the same way
// (the parser refuses it anyway).
class LoneSurrogateMender {
 public:
  // The mended text of piece, after what earlier pieces held back: a view of piece itself when
  // it needs nothing done and nothing was held back, otherwise of the mender's own buffer; valid
  // until the next call. Never fails.
  std::string_view Mend(std::string_view piece);
  // The bytes held back at the end of the text, mended as a whole. Never fails.
  std::string_view Finish();
  // Whether an escape was rewritten so far.
  bool Changed() const { return changed_; }

 private:
  // Mends text into out_, the bytes before from as they are (they need nothing done); holds
  // back an unfinished escape at the end unless final.
  std::string_view run(std::string_view text, bool final, std::size_t from);

  std::string pending_;
  std::string out_;
  bool changed_ = false;
};

// Whether text holds an unpaired surrogate escape that LoneSurrogateMender rewrites. Never
// fails.
bool HasLoneSurrogate(std::string_view text);

// The whole text mended as LoneSurrogateMender does, or nothing when it holds no unpaired
// surrogate escape (the usual case: then nothing is copied). Never fails.
std::optional<std::string> MendLoneSurrogates(std::string_view text);

}  // namespace qor::text
