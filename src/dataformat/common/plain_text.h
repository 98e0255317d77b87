// Rich text (HTML) from the service shown as plain text.
#pragma once

#include <boost/json.hpp>
#include <string>

namespace qor::dataformat::common {

// The plain text of the rich text String(v): "" when that is empty; otherwise, in this order,
// every "<br>", "<br/>" and "<br />" (lower case only) becomes a line feed, every tag (a match
// of the expression <[^>]+>, an upper-case break tag among them) is deleted, the entities
// "&nbsp;", "&amp;", "&lt;" and "&gt;" become " ", "&", "<" and ">" (each replacement over the
// text the one before left, so "&amp;lt;" ends as "<"), and surrounding white space is removed.
// Never fails.
std::string FormatPlainText(const boost::json::value& v);

}  // namespace qor::dataformat::common
