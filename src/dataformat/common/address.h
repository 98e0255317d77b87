// An address from the service shown as one line.
#pragma once

#include <boost/json/fwd.hpp>
#include <string>

namespace qor::dataformat::common {

// The address v stands for (formatAddress): "" for null; for an object the first non-empty
// String of its "fullAddress", "address", "name", "detail", "value", or, when none has one, the
// non-empty Strings of "province", "city", "district", "street", "streetNumber" and
// "detailAddress" run together without separator; a string exactly as it is (not trimmed);
// anything else String(v). Never fails.
std::string FormatAddress(const boost::json::value& v);

}  // namespace qor::dataformat::common
