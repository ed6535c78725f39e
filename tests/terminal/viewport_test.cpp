// SPDX-License-Identifier: MIT
#include <quorin/console/terminal/viewport.h>

#include <gtest/gtest.h>

namespace quorin {
namespace {

constexpr int HIDDEN_ROW = 25, HIDDEN_COL = 81;

TEST(Viewport, CursorAndTerminalSizeGiveTheView) {
    struct {
        int rows, cols;      // the terminal
        int from_row, from_col;  // the previous view's top left
        int cursor_row, cursor_col;
        TerminalView want;   // row, col, rows, cols, top, left
    } cases[] = {
        // Large enough: the whole screen, centred; the odd cell of the surround after it.
        {25, 80, 0, 0, 24, 79, {0, 0, 25, 80, 0, 0}},
        {43, 132, 0, 0, 4, 23, {0, 0, 25, 80, 9, 26}},
        {44, 133, 0, 0, 4, 23, {0, 0, 25, 80, 9, 26}},
        // 80 x 24: the fields and the prompt on row 23 show rows 0-23; row 24 scrolls in only
        // with the cursor and stays until the cursor goes above the view.
        {24, 80, 0, 0, 4, 23, {0, 0, 24, 80, 0, 0}},
        {24, 80, 0, 0, 23, 3, {0, 0, 24, 80, 0, 0}},
        {24, 80, 0, 0, 24, 79, {1, 0, 24, 80, 0, 0}},
        {24, 80, 1, 0, 10, 5, {1, 0, 24, 80, 0, 0}},
        {24, 80, 1, 0, 0, 0, {0, 0, 24, 80, 0, 0}},
        {23, 80, 0, 0, 23, 3, {1, 0, 23, 80, 0, 0}},
        // A hidden cursor moves nothing; a previous view too far down for the size is pulled up.
        {24, 80, 1, 0, HIDDEN_ROW, HIDDEN_COL, {1, 0, 24, 80, 0, 0}},
        {24, 80, 15, 40, HIDDEN_ROW, HIDDEN_COL, {1, 0, 24, 80, 0, 0}},
        // Narrower than 80: the columns follow the cursor as far as needed and no further.
        {20, 60, 0, 0, 4, 23, {0, 0, 20, 60, 0, 0}},
        {20, 60, 0, 0, 14, 66, {0, 7, 20, 60, 0, 0}},
        {20, 60, 0, 7, 14, 14, {0, 7, 20, 60, 0, 0}},
        {20, 60, 0, 7, 20, 3, {1, 3, 20, 60, 0, 0}},
        {10, 40, 0, 0, 24, 79, {15, 40, 10, 40, 0, 0}},
        {10, 40, 15, 40, 20, 50, {15, 40, 10, 40, 0, 0}},
        {10, 40, 15, 40, 0, 0, {0, 0, 10, 40, 0, 0}},
        // One direction with room, the other without.
        {30, 60, 0, 0, 14, 66, {0, 7, 25, 60, 2, 0}},
        {20, 100, 0, 0, 23, 3, {4, 0, 20, 80, 0, 10}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.cols << " x " << c.rows << " from " << c.from_row << "," << c.from_col
                                        << " cursor " << c.cursor_row << "," << c.cursor_col);
        TerminalView previous;
        previous.row = c.from_row;
        previous.col = c.from_col;
        TerminalView got = viewport(c.rows, c.cols, previous, c.cursor_row, c.cursor_col);
        EXPECT_EQ(got.row, c.want.row);
        EXPECT_EQ(got.col, c.want.col);
        EXPECT_EQ(got.rows, c.want.rows);
        EXPECT_EQ(got.cols, c.want.cols);
        EXPECT_EQ(got.top, c.want.top);
        EXPECT_EQ(got.left, c.want.left);
    }
}

TEST(Viewport, UsableFromFortyByTen) {
    EXPECT_TRUE(viewport_usable(10, 40));
    EXPECT_TRUE(viewport_usable(24, 80));
    EXPECT_FALSE(viewport_usable(9, 80));
    EXPECT_FALSE(viewport_usable(25, 39));
}

// The message of a terminal too small for the picture fits it: the size needed comes first,
// long words are cut, and lines beyond the terminal's rows are left out.
TEST(Viewport, TooSmallMessageFitsTheTerminal) {
    struct {
        int rows, cols;
        std::vector<std::string> want;
    } cases[] = {
        {8, 30, {"At least 40 x 10 needed; the", "terminal is 30 x 8."}},
        {9, 39, {"At least 40 x 10 needed; the terminal", "is 39 x 9."}},
        {30, 20, {"At least 40 x 10", "needed; the terminal", "is 20 x 30."}},
        {2, 10, {"At least", "40 x 10"}},
        {3, 5, {"At", "least", "40 x"}},
        {4, 4, {"At", "leas", "t 40", "x 10"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.cols << " x " << c.rows);
        EXPECT_EQ(viewport_too_small_lines(c.rows, c.cols), c.want);
    }
}

}  // namespace
}  // namespace quorin

namespace quorin {
namespace {

// A mouse event's terminal cell as a screen cell, through the views the terminal sizes give.
TEST(Viewport, TerminalCellsAsScreenCells) {
    struct {
        TerminalView view;
        int row, col;              // the terminal's cell
        bool shown;
        int screen_row, screen_col;
    } cases[] = {
        {{0, 0, 25, 80, 0, 0}, 0, 0, true, 0, 0},
        {{0, 0, 25, 80, 0, 0}, 24, 79, true, 24, 79},
        {{0, 0, 25, 80, 0, 0}, 25, 10, false, 0, 0},      // below the picture
        {{0, 0, 25, 80, 9, 26}, 9, 26, true, 0, 0},       // centred on 43 x 132
        {{0, 0, 25, 80, 9, 26}, 33, 105, true, 24, 79},
        {{0, 0, 25, 80, 9, 26}, 8, 30, false, 0, 0},      // the surround
        {{0, 0, 25, 80, 9, 26}, 20, 106, false, 0, 0},
        {{0, 0, 25, 80, 9, 26}, 20, 25, false, 0, 0},
        {{1, 0, 24, 80, 0, 0}, 0, 5, true, 1, 5},         // 80 x 24 scrolled down a row
        {{15, 40, 10, 40, 0, 0}, 9, 39, true, 24, 79},    // 40 x 10 at the bottom right
        {{15, 40, 10, 40, 0, 0}, 10, 0, false, 0, 0},
        {{0, 7, 20, 60, 0, 0}, 3, 0, true, 3, 7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.row) + "," + std::to_string(c.col));
        int row = 0, col = 0;
        EXPECT_EQ(viewport_screen_cell(c.view, c.row, c.col, row, col), c.shown);
        if (c.shown) {
            EXPECT_EQ(row, c.screen_row);
            EXPECT_EQ(col, c.screen_col);
        }
    }
}

}  // namespace
}  // namespace quorin
