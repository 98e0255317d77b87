#pragma once

#include <boost/json/object.hpp>
#include <cstddef>
#include <span>
#include <vector>

namespace qor::text {

// ParseJSONItems and JSONItemReader number the items they hand over from 0, in the order of the
// text, and leave in each array, for each run of items that follow one another there, the
// placeholder {"": first, "n": count}: the run's first number and its length.

// The numbers of the items the placeholders stand for, in order; an object that is no
// placeholder stands for none.
std::vector<std::size_t> ItemNumbers(std::span<const boost::json::object* const> placeholders);

}  // namespace qor::text
