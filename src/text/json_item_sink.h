// What takes the records of a list one at a time as a reader meets them (ParseJSONItems,
// JSONItemReader); light enough for headers that only pass one on.
#pragma once

#include <boost/json/fwd.hpp>
#include <functional>

namespace qor::text {

// Called with each object that is an item of an array and lies inside no other such item, as
// soon as it is read. The item lives in scratch memory reused for the next one: keep nothing
// of it.
using JSONItemSink = std::function<void(const boost::json::object& item)>;

}  // namespace qor::text
