// SPDX-License-Identifier: MIT
// Which displayed window a screen cell belongs to, and which part of it: what a mouse event on
// that cell points at.
#pragma once

#include <cstdint>

#include <quorin/console/types.h>

namespace quorin {

enum WinPart : std::uint8_t {
    WIN_PART_NONE,      // no displayed window: the background
    WIN_PART_TITLE,     // the top border between the corners, where the title stands
    WIN_PART_BORDER,    // the left, right or bottom border between the corners
    WIN_PART_CORNER,    // one of the four corners of the border
    WIN_PART_INTERIOR,  // inside the border (the whole window when it has none)
};

struct WinHit {
    std::int16_t window = 0;  // the topmost displayed window at the cell; 0 when none is
    WinPart part = WIN_PART_NONE;
    std::int16_t buf_row = -1, buf_col = -1;  // WIN_PART_INTERIOR: the buffer cell shown there
};

// The topmost displayed window of the stack whose rectangle (border included) holds the screen
// cell (row, col), the part of it there and, inside, the buffer cell its view shows there.
// A cell off the screen or outside every displayed window is WIN_PART_NONE in window 0.
WinHit win_hit(std::int16_t row, std::int16_t col);

// What a left press on a cell of a frame takes hold of: its title row between the corners moves
// the frame, its lower right corner sizes it, and nothing else does.
enum WinGrip : std::uint8_t { WIN_GRIP_NONE, WIN_GRIP_MOVE, WIN_GRIP_SIZE };

// The grip at screen cell (row, col) of a bordered frame with the corners of `frame` (a
// window's border, or the outline drawn while a move is tracked).
WinGrip frame_grip(const Rect& frame, int row, int col);
// The grip at (row, col) of window w's border; a window without border has none to take.
WinGrip win_grip(std::int16_t w, std::int16_t row, std::int16_t col);

}  // namespace quorin
