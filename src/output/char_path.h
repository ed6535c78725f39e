// The path of one character into a window's buffer, and the buffer operations.
#pragma once

#include <cstdint>

namespace quorin {

// Stores, shows and advances one character (a byte, or a cursor-key KeyCode); 0, or -1 when
// the window is not open.
std::int16_t win_put_char(std::int16_t w, std::int16_t ch, std::int16_t attr);
// Moves the cursor past the cell just written; returns the (possibly raised) redraw flag.
std::int16_t win_advance(std::int16_t w, std::int16_t redraw);
void win_buffer_clear(std::int16_t w, std::int16_t attr);
void win_scroll_up(std::int16_t w);
void win_clear_eol(std::int16_t w, std::int16_t attr);
void clear_eol();
void clear_eol_attr(std::int16_t attr);

// The first and last column a line of window w runs over: left_margin and right_margin under
// WIN_MARGINS, else 0 and buf_cols - 1.
std::int16_t win_line_start(std::int16_t w);
std::int16_t win_line_end(std::int16_t w);
// Moves the cursor of window w to the next row: down one, or at the last row scroll the buffer
// (WIN_SCROLL; the redraw flag is raised) or go back to row 0. Returns the redraw flag.
std::int16_t win_next_row(std::int16_t w, std::int16_t redraw);

}  // namespace quorin
