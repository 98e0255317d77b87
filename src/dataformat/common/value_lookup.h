// Reading values out of a decoded service record: keys that may be missing, paths through nested
// objects and the first of several keys that holds something to show.
#pragma once

#include <boost/json/fwd.hpp>
#include <initializer_list>
#include <span>
#include <string_view>

namespace qor::dataformat::common {

// The null value that stands for an absent one; it lives as long as the program.
const boost::json::value& Absent();

// o's value under key, Absent() when o lacks it. Never fails.
const boost::json::value& ValueAt(const boost::json::object& o, std::string_view key);
// o.outer.inner: Absent() when o lacks outer, when that is no object, or when it lacks inner.
// Never fails.
const boost::json::value& ValueAt(const boost::json::object& o, std::string_view outer,
                                  std::string_view inner);

// v as a list; anything else counts as an empty one (which lives as long as the program).
const boost::json::array& ListOf(const boost::json::value& v);

// The value at the end of path: from v, each key in turn is looked up in the value so far;
// Absent() as soon as that value is no object or lacks the key. An empty path gives v. Never
// fails.
const boost::json::value& ValueAtPath(const boost::json::value& v,
                                      std::initializer_list<std::string_view> path);

// Whether String(v) is empty, without building the text where the kind of v tells.
bool IsEmptyText(const boost::json::value& v);

// o's value under the first of keys whose String is not empty; Absent() when there is none.
// Never fails.
const boost::json::value& FirstNonEmpty(const boost::json::object& o,
                                        std::span<const std::string_view> keys);
const boost::json::value& FirstNonEmpty(const boost::json::object& o,
                                        std::initializer_list<std::string_view> keys);

}  // namespace qor::dataformat::common
