// SPDX-License-Identifier: MIT
// Basic types shared by every part of the user-interface layer.
#pragma once

#include <cstdint>

namespace quorin {

// A key as the keyboard layer hands it out: a character 1-255, or EXTENDED_KEY_BASE + scan
// code for an extended key.
using KeyCode = std::int16_t;
constexpr KeyCode EXTENDED_KEY_BASE = 256;
// The code of the extended key with the given scan code.
constexpr KeyCode extended_key(std::uint8_t scan) { return KeyCode(EXTENDED_KEY_BASE + scan); }

// One cell of the text screen, of the screen images and of every window buffer: the code
// page 437 character first, then the PC text attribute, exactly as in PC screen memory.
struct Cell {
    std::uint8_t ch = 0;
    std::uint8_t attr = 0;
    friend bool operator==(const Cell&, const Cell&) = default;
};
static_assert(sizeof(Cell) == 2, "a cell is two bytes, as in screen memory");

// Hooks (idle, hot key) are plain routines without arguments or result.
using Routine = void (*)();

constexpr int SCREEN_ROWS = 25;
constexpr int SCREEN_COLS = 80;
constexpr int SCREEN_CELLS = SCREEN_ROWS * SCREEN_COLS;

// A rectangle of screen cells given by its corners, both included.
struct Rect {
    int top, left, bottom, right;
    int height() const { return bottom - top + 1; }
    int width() const { return right - left + 1; }
    bool empty() const { return bottom < top || right < left; }
    bool contains(int row, int col) const {
        return row >= top && row <= bottom && col >= left && col <= right;
    }
    bool inside(const Rect& outer) const {
        return !empty() && top >= outer.top && left >= outer.left && bottom <= outer.bottom &&
               right <= outer.right;
    }
    friend bool operator==(const Rect&, const Rect&) = default;
};

constexpr Rect SCREEN_RECT{0, 0, SCREEN_ROWS - 1, SCREEN_COLS - 1};

// The part of r that lies within `to`; empty() when none does.
constexpr Rect clipped(const Rect& r, const Rect& to) {
    return {r.top > to.top ? r.top : to.top, r.left > to.left ? r.left : to.left,
            r.bottom < to.bottom ? r.bottom : to.bottom, r.right < to.right ? r.right : to.right};
}

}  // namespace quorin
