// SPDX-License-Identifier: MIT
#include <quorin/console/terminal/viewport.h>

#include <algorithm>
#include <sstream>

namespace quorin {
namespace {

struct Span {
    int first, length, offset;  // the first cell shown, how many, where on the terminal
};

// One direction of the view: `size` cells of the screen on `room` cells of the terminal.
// `at` is the cursor's cell, or -1 when it is hidden.
Span fit(int size, int room, int previous_first, int at) {
    if (room >= size) return {0, size, (room - size) / 2};
    int first = std::clamp(previous_first, 0, size - room);
    if (at >= 0) first = std::clamp(first, at - room + 1, at);
    return {first, room, 0};
}

}  // namespace

bool viewport_usable(int rows, int cols) { return rows >= VIEW_MIN_ROWS && cols >= VIEW_MIN_COLS; }

TerminalView viewport(int rows, int cols, const TerminalView& previous, int cursor_row, int cursor_col) {
    bool shown = cursor_row >= 0 && cursor_row < SCREEN_ROWS && cursor_col >= 0 && cursor_col < SCREEN_COLS;
    Span down = fit(SCREEN_ROWS, rows, previous.row, shown ? cursor_row : -1);
    Span across = fit(SCREEN_COLS, cols, previous.col, shown ? cursor_col : -1);
    return {down.first, across.first, down.length, across.length, down.offset, across.offset};
}

bool viewport_screen_cell(const TerminalView& view, int row, int col, int& screen_row, int& screen_col) {
    const int down = row - view.top, across = col - view.left;
    if (down < 0 || down >= view.rows || across < 0 || across >= view.cols) return false;
    screen_row = view.row + down;
    screen_col = view.col + across;
    return true;
}

std::vector<std::string> viewport_too_small_lines(int rows, int cols) {
    std::istringstream words("At least " + std::to_string(VIEW_MIN_COLS) + " x " + std::to_string(VIEW_MIN_ROWS) +
                             " needed; the terminal is " + std::to_string(cols) + " x " + std::to_string(rows) + ".");
    const std::size_t width = std::size_t(std::max(cols, 1));
    std::vector<std::string> lines;
    std::string line, word;
    while (words >> word) {
        if (!line.empty() && line.size() + 1 + word.size() <= width) {
            line += ' ' + word;
            continue;
        }
        if (!line.empty()) lines.push_back(line);
        // A word longer than a line takes lines of its own.
        for (; word.size() > width; word.erase(0, width)) lines.push_back(word.substr(0, width));
        line = word;
    }
    if (!line.empty()) lines.push_back(line);
    lines.resize(std::min(lines.size(), std::size_t(std::max(rows, 1))));
    return lines;
}

}  // namespace quorin
