// SPDX-License-Identifier: MIT
#include <quorin/window/hit.h>

#include <quorin/window/stack.h>
#include <quorin/window/table.h>

namespace quorin {
namespace {

// The part of a bordered frame at a cell of its rectangle.
WinPart border_part(const Rect& w, int row, int col) {
    const bool side = col == w.left || col == w.right;
    // A frame one column wide has no title cell, since its top cell counts as a corner.
    if (row == w.top || row == w.bottom) {
        if (side) return WIN_PART_CORNER;
        return row == w.top ? WIN_PART_TITLE : WIN_PART_BORDER;
    }
    return side ? WIN_PART_BORDER : WIN_PART_INTERIOR;
}

WinHit hit_in(std::int16_t handle, int row, int col) {
    const WindowRecord& w = WindowTable[handle];
    const int b = win_border_width(w);
    WinHit hit{handle, b > 0 ? border_part(win_rect(w), row, col) : WIN_PART_INTERIOR};
    if (hit.part != WIN_PART_INTERIOR) return hit;
    // With view_row 10, top 5 and a border of 1, screen row 7 shows buffer row 10 + 7 - 5 - 1 =
    // 11.
    hit.buf_row = std::int16_t(w.view_row + row - w.top - b);
    hit.buf_col = std::int16_t(w.view_col + col - w.left - b);
    return hit;
}

}  // namespace

WinHit win_hit(std::int16_t row, std::int16_t col) {
    if (!SCREEN_RECT.contains(row, col)) return {};
    // Position stack_count is the topmost window, so searching downwards makes the first match the
    // one seen; hidden windows can stay in the stack and are passed over.
    for (std::int16_t i = stack_count; i >= 1; --i) {
        const std::int16_t handle = WindowStack[i];
        if (win_is_shown(handle) && win_rect(WindowTable[handle]).contains(row, col)) return hit_in(handle, row, col);
    }
    return {};
}

WinGrip frame_grip(const Rect& frame, int row, int col) {
    // border_part takes the cell to be inside the frame: one on the top row but beyond the right
    // corner would otherwise pass for the title.
    if (!frame.contains(row, col)) return WIN_GRIP_NONE;
    switch (border_part(frame, row, col)) {
    case WIN_PART_TITLE: return WIN_GRIP_MOVE;
    case WIN_PART_CORNER: return row == frame.bottom && col == frame.right ? WIN_GRIP_SIZE : WIN_GRIP_NONE;
    default: return WIN_GRIP_NONE;
    }
}

WinGrip win_grip(std::int16_t w, std::int16_t row, std::int16_t col) {
    const WindowRecord& window = WindowTable[w];
    // Without the width test, the top row of a borderless window would act as a title.
    return win_border_width(window) > 0 ? frame_grip(win_rect(window), row, col) : WIN_GRIP_NONE;
}

}  // namespace quorin
