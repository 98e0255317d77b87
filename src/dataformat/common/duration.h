// A number of seconds shown in hours and minutes.
#pragma once

#include <boost/json.hpp>
#include <string>

namespace qor::dataformat::common {

// The number of seconds Int(v) in whole hours and minutes with the unit words "小时" and "分钟",
// minutes rounded up: 300 -> "5分钟", 59 -> "1分钟", 5400 -> "1小时30分钟", 3599 -> "1小时0分钟",
// 3601 -> "1小时1分钟". "" when the number is 0 or less; String(v) when v is no integer (the
// service's own text is shown). Never fails.
std::string FormatDuration(const boost::json::value& v);

}  // namespace qor::dataformat::common
