// SPDX-License-Identifier: MIT
// Borders, titles and box lines, drawn from the BoxStyle table.
#pragma once

#include <cstdint>

namespace quorin {

constexpr std::int16_t BOX_DOUBLE = 0;
constexpr std::int16_t BOX_SINGLE = 1;
constexpr std::int16_t BOX_MIXED = 2;
constexpr int BOX_STYLE_COUNT = 3;

// Eleven code page 437 box-drawing characters per style (character in the low byte).
struct BoxStyle {
    std::uint16_t vertical, horizontal, top_left, top_right, bottom_left, bottom_right, left_tee,
        right_tee, bottom_tee, top_tee, cross;
};

extern const BoxStyle box_styles[BOX_STYLE_COUNT];

// Border and centred title of a window into the ScreenImage only; style -1 = the window's own
// (a style number without a row in the table draws as BOX_DOUBLE). A title too long for the
// top border is cut before the right corner.
void win_draw_border(std::int16_t w, std::int16_t style);
// A box, or a horizontal line when top = bottom, or a vertical one when left = right, drawn
// with write_char at cursor positions of the current window (window mode) or of the screen;
// attr -1 = default text attribute. The hardware cursor is placed once, after the last
// character. Returns 0.
std::int16_t draw_box(std::int16_t top, std::int16_t left, std::int16_t bottom, std::int16_t right,
                      std::int16_t style, std::int16_t attr);
// A thin BOX_SINGLE frame straight onto the screen (not the ScreenImage), and the rewriting of
// a rectangle's four sides on the screen from the ScreenImage; outline_restore returns 0, or
// -1 without writing when top < 0, bottom < top, left < 0 or right < left.
void outline_draw(std::int16_t top, std::int16_t left, std::int16_t bottom, std::int16_t right,
                  std::int16_t attr);
std::int16_t outline_restore(std::int16_t top, std::int16_t left, std::int16_t bottom,
                             std::int16_t right);

}  // namespace quorin
