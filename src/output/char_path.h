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

}  // namespace quorin
