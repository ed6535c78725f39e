// SPDX-License-Identifier: MIT
// How long the presenter may block while the program waits for input with nothing typed.
#pragma once

#include <cstdint>

namespace quorin {

// Milliseconds from `now_microseconds` (the PC's clock, microseconds since the start of 1970)
// until the next multiple of `pace_ms` on that clock: 1 to pace_ms, rounded up so that a wait
// of that length ends at or just after the multiple, never before it. A pace of 0 or less: -1,
// no limit (only input ends the wait).
int idle_wait_ms(std::int64_t now_microseconds, std::int32_t pace_ms);

}  // namespace quorin
