// SPDX-License-Identifier: MIT
// Which part of the 80 x 25 screen a terminal of any size shows, and what a terminal too small
// for any of it shows instead. Pure functions of sizes and the cursor.
#pragma once

#include <string>
#include <vector>

#include <quorin/console/terminal/renderer.h>

namespace quorin {

// The smallest terminal that shows the picture; a smaller one shows viewport_too_small_lines.
constexpr int VIEW_MIN_ROWS = 10, VIEW_MIN_COLS = 40;

bool viewport_usable(int rows, int cols);

// The view of a usable terminal of `rows` x `cols`. In a direction with room for the whole
// screen, all of it, centred (the odd cell of the surround after it). In a direction with less
// room, as much as the terminal has, from where `previous` had it, moved only as far as
// needed to keep the cursor's cell (cursor_row, cursor_col) in view; a hidden cursor (off the
// screen) moves nothing.
TerminalView viewport(int rows, int cols, const TerminalView& previous, int cursor_row, int cursor_col);

// The screen cell (screen_row, screen_col) that the terminal's cell (row, col), from 0, shows
// through `view`; false when it shows none (the surround of a centred picture).
bool viewport_screen_cell(const TerminalView& view, int row, int col, int& screen_row, int& screen_col);

// The message of a terminal too small for the picture: the size needed first, then the size it
// has, wrapped at word boundaries to `cols` columns and cut after `rows` lines.
std::vector<std::string> viewport_too_small_lines(int rows, int cols);

}  // namespace quorin
