// SPDX-License-Identifier: MIT
// The path of one character into a window's buffer, and the buffer operations.
//
// A line runs from the line start to the line end: left_margin to right_margin under
// WIN_MARGINS, else 0 to buf_cols - 1. Every operation here does nothing (win_put_char
// returns -1) for a window that is not open.
#pragma once

#include <cstdint>

namespace quorin {

// Stores one character (low byte of ch; a cursor-key KeyCode counts in WIN_TERMINAL windows)
// with the low byte of attr (-1: w's text_attr) at w's cursor, shows the cell when it is
// visible, and moves the cursor on: wrapping to the next row, scrolling (WIN_SCROLL) or
// going back to row 0 at the bottom. Control characters, insert mode and word wrap follow
// the window's flags. Returns 0, or -1 when the window is not open.
std::int16_t win_put_char(std::int16_t w, std::int16_t ch, std::int16_t attr);
// Moves the cursor past the cell just written; returns the (possibly raised) redraw flag.
std::int16_t win_advance(std::int16_t w, std::int16_t redraw);
// Every cell of the buffer becomes fill_char in attr (-1: fill_attr); the screen is not touched.
void win_buffer_clear(std::int16_t w, std::int16_t attr);
// Rows 1 to buf_rows - 1 move up one row; the last row becomes fill_char in fill_attr. The
// screen is not touched.
void win_scroll_up(std::int16_t w);
// The cells from the cursor to the end of its row become fill_char in attr (negative:
// fill_attr); the cursor stays (normalised into the buffer first). A shown window is redrawn.
void win_clear_eol(std::int16_t w, std::int16_t attr);
// Clears to the end of the line: of the current window in its fill_attr (window mode), or of
// the screen row from the screen cursor in screen_fill_attr.
void clear_eol();
// As clear_eol in the given attribute (negative: the fill attribute).
void clear_eol_attr(std::int16_t attr);

// The first and last column a line of window w runs over.
std::int16_t win_line_start(std::int16_t w);
std::int16_t win_line_end(std::int16_t w);
// Moves the cursor of window w to the next row: down one, or at the last row scroll the buffer
// (WIN_SCROLL; the redraw flag is raised) or go back to row 0. Returns the redraw flag.
std::int16_t win_next_row(std::int16_t w, std::int16_t redraw);

}  // namespace quorin
