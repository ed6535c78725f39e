// SPDX-License-Identifier: MIT
// Shared setup of the window manager's tests: the layer started over a screen whose every cell
// differs from its neighbours, so that a cell restored from the wrong place shows.
#pragma once

#include <cstdint>
#include <string>

#include <quorin/console/pc.h>
#include <quorin/console/screen.h>
#include "support/fixture.h"
#include <quorin/window/stack.h>
#include <quorin/window/table.h>

namespace quorin::test {

// The background cell at (row, col) of the patterned screen.
inline Cell background_cell(int row, int col) {
    int i = row * SCREEN_COLS + col;
    return Cell{std::uint8_t('a' + i % 26), std::uint8_t(0x01 + i % 7)};
}

inline void paint_patterned_screen() {
    for (int row = 0; row < SCREEN_ROWS; ++row)
        for (int col = 0; col < SCREEN_COLS; ++col)
            pc.video[std::size_t(row * SCREEN_COLS + col)] = background_cell(row, col);
}

inline Cell image_cell(int row, int col) { return ScreenImage[std::size_t(row * SCREEN_COLS + col)]; }

// The characters of ScreenImage row `row`, columns [col, col + width).
inline std::string image_text(int row, int col, int width) {
    std::string text;
    for (int c = col; c < col + width; ++c) text += char(image_cell(row, c).ch);
    return text;
}

// The stacking order, bottom first, as a string of handles ("1 3 2").
inline std::string stack_order() {
    std::string order;
    for (int i = 1; i <= stack_count; ++i) order += (i > 1 ? " " : "") + std::to_string(WindowStack[i]);
    return order;
}

class WindowTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        paint_patterned_screen();
        screen_open(1);  // the base window, plain transfers (EGA colour), the screen captured
    }
};

}  // namespace quorin::test
