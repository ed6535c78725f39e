// SPDX-License-Identifier: MIT
#include <quorin/console/terminal/idle_wait.h>

namespace quorin {

int idle_wait_ms(std::int64_t now_microseconds, std::int32_t pace_ms) {
    if (pace_ms <= 0) return -1;
    const std::int64_t pace_us = std::int64_t(pace_ms) * 1000;
    std::int64_t into_pace = now_microseconds % pace_us;
    if (into_pace < 0) into_pace += pace_us;  // a clock before 1970 still counts forward
    return int((pace_us - into_pace + 999) / 1000);
}

}  // namespace quorin
