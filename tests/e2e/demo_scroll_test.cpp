// SPDX-License-Identifier: MIT
// Screen 2 of quorin-demo: a 10 x 40 view of a 60 x 200 buffer, moved by the cursor keys.
#include <cstdio>

#include "e2e/demo_e2e.h"

namespace quorin::test {
namespace {

// The view's inside is screen rows 5-14, columns 20-59; each buffer row holds a label every ten
// columns naming its row and column.
constexpr int VIEW_ROW = 5, VIEW_COL = 20, VIEW_ROWS = 10, VIEW_COLS = 40;

std::string buffer_row(int r) {
    std::string row;
    char label[16];
    for (int c = 0; c < 200; c += 10) {
        std::snprintf(label, sizeof label, "r%02dc%03d   ", r, c);
        row += label;
    }
    return row;
}

// What the view shows on its screen row `i` when it starts at buffer (view_row, view_col).
std::string view_line(int view_row, int view_col, int i) {
    return buffer_row(view_row + i).substr(std::size_t(view_col), VIEW_COLS);
}

class DemoScroll : public DemoE2E {
protected:
    void press(KeyCode key, int times) {
        for (int i = 0; i < times; ++i) run->send_key(key);
    }
    // Waits for the view to show the buffer from (view_row, view_col), checking its first and
    // last rows.
    void expect_view(int view_row, int view_col) {
        ASSERT_TRUE(wait_for_cells(VIEW_ROW, VIEW_COL, view_line(view_row, view_col, 0)))
            << "view at " << view_row << "," << view_col << "\n" << run->screen_text();
        EXPECT_EQ(text(VIEW_ROW + VIEW_ROWS - 1, VIEW_COL, VIEW_COLS),
                  view_line(view_row, view_col, VIEW_ROWS - 1));
    }
};

TEST_F(DemoScroll, CursorKeysScrollTheViewAfterTheCursor) {
    open_screen(2, "Large buffer");
    expect_view(0, 0);
    press(KC_DOWN, 9);  // still inside the view
    ASSERT_TRUE(run->wait_for_text("cursor at buffer row  9, column   0", WAIT_MS, 18));
    expect_view(0, 0);
    press(KC_DOWN, 3);  // three past it: the view follows just far enough
    expect_view(3, 0);
    // Right past the view's edge: the view moves on in steps of eight columns, the cursor
    // seven columns from its right edge (column 40 moved it to 8, column 48 to 16).
    press(KC_RIGHT, 45);
    expect_view(3, 8);
    press(KC_RIGHT, 3);
    expect_view(3, 16);
    EXPECT_TRUE(run->wait_for_text("view from buffer row  3, column  16", WAIT_MS, 19));
    // The far corner of the buffer: the view ends at its last row and column.
    run->send_key(KC_END);
    press(KC_PGDN, 6);
    expect_view(50, 160);
    // Back to the start of the row: a step of eight left of the cursor, cut at column 0.
    run->send_key(KC_HOME);
    press(KC_UP, 59);
    expect_view(0, 0);
    leave_screen_and_program();
}

}  // namespace
}  // namespace quorin::test

namespace quorin::test {
namespace {

// The wheel moves the cursor three rows a turn, and the view after it; a click in the view puts
// the cursor on the buffer cell clicked.
TEST_F(DemoScroll, TheWheelScrollsAndAClickPlacesTheCursor) {
    open_screen(2, "Large buffer");
    expect_view(0, 0);
    run->mouse_move(VIEW_ROW + 2, VIEW_COL + 5);
    for (int i = 0; i < 5; ++i) run->mouse_button(5, true);  // 15 rows down
    ASSERT_TRUE(run->wait_for_text("cursor at buffer row 15, column   0", WAIT_MS, 18)) << run->screen_text();
    expect_view(6, 0);
    run->mouse_button(4, true);
    ASSERT_TRUE(run->wait_for_text("cursor at buffer row 12, column   0", WAIT_MS, 18)) << run->screen_text();
    run->click(VIEW_ROW + 3, VIEW_COL + 7);
    ASSERT_TRUE(run->wait_for_text("cursor at buffer row  9, column   7", WAIT_MS, 18)) << run->screen_text();
    expect_view(6, 0);
    leave_screen_and_program();
}

}  // namespace
}  // namespace quorin::test
