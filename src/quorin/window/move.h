// SPDX-License-Identifier: MIT
// Interactive move and resize of the current window with the move key.
#pragma once

#include <cstdint>

#include <quorin/console/types.h>

namespace quorin {

extern KeyCode move_quit_key;  // 27 (Esc): also ends the tracking

// 0 after the move; -1 when the window is not displayed; -2 when it is WIN_FIXED. While it
// runs, a drag with the left button from the frame's title row (between its corners) moves the
// frame, and one from its lower right corner sizes it, as the arrow keys would (frame_grip).
std::int16_t win_move_interactive(std::int16_t w);
// The same move started by the left button going down (the KC_MOUSE_LEFT_DOWN key_get just
// handed out, at mouse_row, mouse_col) on window w's title row or lower right corner (win_grip):
// the frame follows the drag and the window moves to it when the button is released; the keys
// work as in win_move_interactive meanwhile. A release that moved nothing leaves the window as
// it was. Results as win_move_interactive's, and -4 when the press was on neither place (a
// window without border has neither) or on one that another window covers, with no key read.
std::int16_t win_drag(std::int16_t w);
// Lets the operator move (or, after End, size) a frame, with the keys or by dragging it; 0 when
// done with the corners at the frame's last position, -3 when the status window cannot be
// created.
std::int16_t track_rectangle(std::int16_t& top, std::int16_t& left, std::int16_t& bottom,
                             std::int16_t& right, std::int16_t low_row, std::int16_t low_col,
                             std::int16_t high_row, std::int16_t high_col, std::int16_t frame_attr,
                             std::int16_t border, std::int16_t max_rows, std::int16_t max_cols,
                             KeyCode end_key);

// Gives move_quit_key its initial value.
void move_reset();

}  // namespace quorin
