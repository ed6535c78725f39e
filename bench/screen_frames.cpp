// SPDX-License-Identifier: MIT
#include "screen_frames.h"

#include <cstdio>
#include <fstream>

namespace quorin::bench {

namespace {

// Lower case only, which is what the %02x in frames_write produces.
int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// The caller must make sure that at + 1 is inside the text. "1f" gives 1 * 16 + 15 = 31; one bad
// digit makes the whole byte -1.
int hex_byte(const std::string& text, std::size_t at) {
    int high = hex_digit(text[at]), low = hex_digit(text[at + 1]);
    return high < 0 || low < 0 ? -1 : high * 16 + low;
}

}  // namespace

bool frames_write(const std::string& path, const std::vector<ScreenFrame>& frames) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    for (const ScreenFrame& frame : frames) {
        out << "frame " << frame.cursor_row << ' ' << frame.cursor_col << ' ' << (frame.cursor_shown ? 1 : 0) << '\n';
        std::string line;
        line.reserve(SCREEN_CELLS * 4);
        // Four digits and the closing null.
        char hex[5];
        for (const Cell& cell : frame.cells) {
            std::snprintf(hex, sizeof hex, "%02x%02x", cell.ch, cell.attr);
            line += hex;
        }
        out << line << '\n';
    }
    // Flushing first lets a failure in the last buffered bytes count; a file that did not open
    // also ends up false here.
    return bool(out.flush());
}

std::vector<ScreenFrame> frames_read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<ScreenFrame> frames;
    std::string header, cells;
    while (std::getline(in, header) && std::getline(in, cells)) {
        ScreenFrame frame;
        int visible = 1;
        // The exact length keeps every hex_byte index below in range. One bad frame discards those
        // already read, too.
        if (std::sscanf(header.c_str(), "frame %d %d %d", &frame.cursor_row, &frame.cursor_col, &visible) != 3 ||
            cells.size() != SCREEN_CELLS * 4)
            return {};
        frame.cursor_shown = visible != 0;
        for (std::size_t i = 0; i < SCREEN_CELLS; ++i) {
            // Four digits a cell, character before attribute: cell 2 has its character at 8-9 and
            // its attribute at 10-11.
            int ch = hex_byte(cells, 4 * i), attr = hex_byte(cells, 4 * i + 2);
            if (ch < 0 || attr < 0) return {};
            frame.cells[i] = Cell{std::uint8_t(ch), std::uint8_t(attr)};
        }
        frames.push_back(frame);
    }
    return frames;
}

}  // namespace quorin::bench
