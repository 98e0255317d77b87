// Query values and their form encoding.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace qor::client {

// Query parameters: each key with its values in the order given. Keys are kept in ascending
// byte order by the map.
using QueryValues = std::map<std::string, std::vector<std::string>>;

// Form encoding of one key or value: letters, digits and "-_.~" stay, a blank becomes "+",
// every other byte becomes %XX (upper-case hex). Never fails.
std::string QueryEscape(std::string_view s);

// "k=v&k=v2&k2=v3": keys ascending, each key once per value, values in their order; a key
// without values is left out. "" for no values. Never fails.
std::string EncodeQuery(const QueryValues& values);

}  // namespace qor::client
