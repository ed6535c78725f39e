// SPDX-License-Identifier: MIT
// Shared setup of the output tests: the layer started on the headless PC, small windows to
// write into, and readers for buffers and screen images as row strings.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include <quorin/console/pc.h>
#include <quorin/console/screen.h>
#include "support/fixture.h"
#include <quorin/window/stack.h>
#include <quorin/window/table.h>

namespace quorin::test {

inline WindowRecord& record(std::int16_t w) { return WindowTable[w]; }

inline Cell& buffer_cell(std::int16_t w, int row, int col) {
    WindowRecord& r = record(w);
    return r.buffer[std::size_t(row) * std::size_t(r.buf_cols) + std::size_t(col)];
}

// The characters of buffer row `row` of window w.
inline std::string buffer_text(std::int16_t w, int row) {
    std::string text;
    for (int col = 0; col < record(w).buf_cols; ++col) text += char(buffer_cell(w, row, col).ch);
    return text;
}

// Writes the characters of `text` into buffer row `row` from column 0, attributes untouched.
inline void put_row(std::int16_t w, int row, const std::string& text) {
    for (std::size_t col = 0; col < text.size(); ++col)
        buffer_cell(w, row, int(col)).ch = std::uint8_t(text[col]);
}

// Brings a buffer changed behind the window manager's back to the screen.
inline void show_buffer(std::int16_t w) {
    recompose_all(w);
    win_refresh(w);
}

// The whole buffer as one flat list of cells, row after row.
inline std::vector<Cell> buffer_cells(std::int16_t w) {
    WindowRecord& r = record(w);
    return {r.buffer, r.buffer + std::size_t(r.buf_rows) * std::size_t(r.buf_cols)};
}

// Gives every cell of the buffer its own character (cycling through '!' to 'z') and an
// attribute that changes with the row, so that a cell moved to the wrong place shows.
inline void fill_distinct(std::int16_t w) {
    WindowRecord& r = record(w);
    for (int row = 0; row < r.buf_rows; ++row)
        for (int col = 0; col < r.buf_cols; ++col)
            buffer_cell(w, row, col) =
                Cell{std::uint8_t('!' + (row * r.buf_cols + col) % 90), std::uint8_t(0x10 + row)};
}

inline Cell image_at(int row, int col) { return ScreenImage[std::size_t(row * SCREEN_COLS + col)]; }

inline std::string image_text(int row, int col, int width) {
    std::string text;
    for (int c = col; c < col + width; ++c) text += char(image_at(row, c).ch);
    return text;
}

struct Position {
    int row, col;
    friend bool operator==(const Position&, const Position&) = default;
};

inline Position cursor_of(std::int16_t w) { return {record(w).cur_row, record(w).cur_col}; }
inline Position hardware_cursor() { return {pc.cursor_row, pc.cursor_col}; }

inline void PrintTo(const Position& p, std::ostream* os) { *os << "(" << p.row << ", " << p.col << ")"; }

class OutputTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        screen_open(1);
    }

    // A window without border at rows top.., columns left.. showing `rows` x `cols` cells of a
    // buffer of buf_rows x buf_cols (0: as large as the window), shown, current, WIN_CURSOR.
    static std::int16_t open_window(std::uint16_t extra_flags, int rows = 10, int cols = 20,
                                    int buf_rows = 0, int buf_cols = 0, int top = 0, int left = 0) {
        std::int16_t w = win_create(std::int16_t(top), std::int16_t(left), std::int16_t(top + rows - 1),
                                    std::int16_t(left + cols - 1), nullptr,
                                    std::uint16_t(WIN_SHOWN | WIN_CURSOR | extra_flags),
                                    std::int16_t(buf_rows), std::int16_t(buf_cols), -1, ' ');
        EXPECT_GT(w, 0);
        return w;
    }
};

}  // namespace quorin::test
