// Basic types shared by every part of the user-interface layer.
#pragma once

#include <cstdint>

namespace quorin {

// A key as the keyboard layer hands it out: a character 1-255, or 256 + scan code for an
// extended key.
using KeyCode = std::int16_t;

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

}  // namespace quorin
