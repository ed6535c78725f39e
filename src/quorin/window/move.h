// SPDX-License-Identifier: MIT
// Interactive move and resize of the current window with the move key.
#pragma once

#include <cstdint>

#include <quorin/console/types.h>

namespace quorin {

extern KeyCode move_quit_key;  // 27 (Esc): also ends the tracking

// 0 after the move; -1 when the window is not displayed; -2 when it is WIN_FIXED.
std::int16_t win_move_interactive(std::int16_t w);
// Lets the operator move (or, after End, size) a frame; 0 when done with the corners at the
// frame's last position, -3 when the status window cannot be created.
std::int16_t track_rectangle(std::int16_t& top, std::int16_t& left, std::int16_t& bottom,
                             std::int16_t& right, std::int16_t low_row, std::int16_t low_col,
                             std::int16_t high_row, std::int16_t high_col, std::int16_t frame_attr,
                             std::int16_t border, std::int16_t max_rows, std::int16_t max_cols,
                             KeyCode end_key);

// Gives move_quit_key its initial value.
void move_reset();

}  // namespace quorin
