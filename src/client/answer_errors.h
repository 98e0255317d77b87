// The errors made from a service's failed answers, with messages that stay short whatever the
// service sent: a gateway's error page or a stack trace in an envelope's message stays in the
// error's payload and does not flood the terminal.
#pragma once

#include <string>
#include <string_view>

#include "errors/error.h"

namespace qor::client {

// The most characters of a service's text that an error message shows.
inline constexpr std::size_t kShownAnswerChars = 200;

// The text that stands for an error answer's body in a message, one line of at most
// kShownAnswerChars characters (then followed by text::kShortenedMark): for an HTML page its
// <title> text; for a JSON body its lines joined by single blanks; otherwise its first
// non-blank line. Control characters other than line breaks are kept (the error line escapes
// them). Never fails.
std::string StatusBodySummary(std::string_view body);

// An HTTPStatusError with the given status, whole body and Retry-After header ("" for none),
// its message showing StatusBodySummary of the body.
Error StatusError(int status, std::string body, std::string retryAfter = {});

// An APIError with the given service, code and whole message, its own message showing the
// message cut to kShownAnswerChars characters.
Error ServiceError(std::string service, long long code, std::string message);
// The same, its message showing codeText where the code stands (a code past the 64-bit range as
// the service wrote it).
Error ServiceError(std::string service, long long code, std::string_view codeText,
                   std::string message);

}  // namespace qor::client
