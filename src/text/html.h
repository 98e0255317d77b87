// Text placed inside an HTML page.
#pragma once

#include <string>
#include <string_view>

namespace qor::text {

// Returns s with the five characters that HTML gives a meaning escaped: & as &amp;, < as &lt;,
// > as &gt;, " as &#34; and ' as &#39;. Every other byte is kept. Never fails.
std::string EscapeHTML(std::string_view s);

}  // namespace qor::text
