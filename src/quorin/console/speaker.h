// SPDX-License-Identifier: MIT
// The speaker: the two-note figure played when a key is refused, through timer channel 2 and
// port 61h of the virtual PC.
#pragma once

#include <cstdint>

namespace quorin {

// Plays 524 Hz, 392 Hz, 524 Hz, 392 Hz for 5, 3, 5, 3 units and returns when done.
void beep();
// One note: frequency in hertz (never 0), duration in units. The terminal database's <term.h>
// has a macro of this name; it is set aside here so that the header compiles beside it.
#pragma push_macro("tone")
#undef tone
void tone(std::int16_t frequency, std::int16_t duration);
#pragma pop_macro("tone")

}  // namespace quorin
