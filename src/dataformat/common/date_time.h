// Times from the service (epoch numbers or date text) shown as local date and time text.
#pragma once

#include <boost/json.hpp>
#include <string>

namespace qor::dataformat::common {

// The time v stands for as "2024-03-05 14:07:09", or as "2024-03-05" for a short date text:
// - "" when String(v) is empty;
// - an integer above 0 whose decimal form is exactly String(v) (so not the texts "0123", "+5"
//   or "12.5") is an epoch time: seconds below 10^10, milliseconds from there on (the rest of a
//   second dropped). It is shown in the local time zone (TZ and the system's zone database).
// - any other text that ParseDateText reads is shown with its own wall clock, not converted to
//   the local zone: with the time of day when the text is longer than 10 bytes, as the date
//   alone otherwise;
// - anything else is String(v) as it stands.
// Never fails: an epoch time the C library cannot convert is shown as it stands.
std::string FormatDateTime(const boost::json::value& v);

// The date part of a formatted time: its first 10 bytes ("2024-03-05"), a UTF-8 character that
// the cut would split left out whole; a shorter text as it stands. Never fails.
std::string DatePart(std::string formatted);

}  // namespace qor::dataformat::common
