// SPDX-License-Identifier: MIT
// The banner shown while the editor starts: the product name in block letters and a notice,
// in a window between the frame's boxes, for up to 20 seconds or until a key is pressed.
#pragma once

#include <cstdint>

namespace quorin {

constexpr int BANNER_LETTERS = 6;         // Q U O R I N
constexpr int BANNER_GLYPH_ROWS = 7;      // each letter is 7 rows of at most 7 cells
constexpr int BANNER_NOTICE_LINES = 9;
constexpr int BANNER_NOTICE_WIDTH = 73;   // longest notice line
constexpr std::int16_t BANNER_FIRST_LETTER_COL = 17;  // window column of the first letter
constexpr std::int16_t BANNER_LETTER_PITCH = 8;
constexpr std::int16_t BANNER_NOTICE_ROW = 8;         // window row of the first notice line
constexpr std::int16_t BANNER_NOTICE_COL = 1;
constexpr std::int16_t BANNER_WAIT_SECONDS = 20;

// The notice, line by line (for the tests and for anyone laying out the banner).
extern const char* const banner_notice[BANNER_NOTICE_LINES];

// Writes the logo and the notice into the buffer of window w; call before the window is shown.
// The letters take their colours from the colour settings as they stand, so after the
// monochrome set was chosen they are all bright white.
void banner_draw(std::int16_t w);

// Returns once `seconds` whole seconds of the clock have passed or a key was pressed. Every
// character waiting at the keyboard is swallowed, both bytes of an extended key included.
// Polls the keyboard directly, so the idle hook (the clock) does not run meanwhile.
void wait_seconds_or_key(std::int16_t seconds);

}  // namespace quorin
