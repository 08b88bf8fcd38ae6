#pragma once
// The local calendar time of an instant, safe to call from several threads at once (the C
// library's std::localtime shares one result among all callers).
#include <ctime>

namespace platform::local_time {

// The broken-down local time of `t`; all fields zero when the system cannot convert it.
std::tm of(std::time_t t);

}  // namespace platform::local_time
