// SPDX-License-Identifier: MIT
// Screens captured from a program in a pseudo-terminal, as PC cells, and their text file:
// the editor benchmark records the screens the editor showed, and the replay program draws the
// very same screens through ncurses or the presenter, so that both sides make the same changes.
#pragma once

#include <array>
#include <string>
#include <vector>

#include <quorin/console/types.h>

namespace quorin::bench {

struct ScreenFrame {
    std::array<Cell, SCREEN_CELLS> cells{};
    int cursor_row = 0, cursor_col = 0;
    bool cursor_shown = true;
};

// Writes the frames to `path`, one header line and one line of hex cells each. Returns whether
// the file was written whole.
bool frames_write(const std::string& path, const std::vector<ScreenFrame>& frames);

// Reads what frames_write wrote; an empty list when the file is missing or damaged.
std::vector<ScreenFrame> frames_read(const std::string& path);

}  // namespace quorin::bench
