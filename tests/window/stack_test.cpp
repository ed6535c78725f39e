// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <vector>

#include "window/window_fixture.h"

namespace quorin::test {
namespace {

using WindowStackTest = WindowTest;

void set_stack(const std::vector<std::int16_t>& handles) {
    stack_count = std::int16_t(handles.size());
    for (std::size_t i = 0; i < handles.size(); ++i) WindowStack[i + 1] = handles[i];
}

TEST_F(WindowStackTest, RaiseRemoveAndContainsKeepTheOrderOfTheOthers) {
    struct Case {
        std::vector<std::int16_t> before;
        std::int16_t raised;
        const char* after;
    };
    const Case raises[] = {
        {{4, 7, 9}, 9, "4 7 9"},  // already at the top
        {{4, 7, 9}, 4, "7 9 4"},  // the bottom one: the others move down
        {{4, 7, 9}, 7, "4 9 7"},
        {{5}, 5, "5"},
    };
    for (const Case& c : raises) {
        SCOPED_TRACE(c.after);
        set_stack(c.before);
        stack_raise(c.raised);
        EXPECT_EQ(stack_order(), c.after);
    }
    // A new window: the caller raises the count first, then the window goes on top.
    set_stack({4, 7});
    ++stack_count;
    stack_raise(2);
    EXPECT_EQ(stack_order(), "4 7 2");

    set_stack({4, 7, 9});
    EXPECT_EQ(stack_contains(7), 1);
    EXPECT_EQ(stack_contains(3), 0);
    stack_remove(4);
    --stack_count;
    EXPECT_EQ(stack_order(), "7 9");
    EXPECT_EQ(stack_contains(4), 0);
    WindowStack[3] = 4;  // a stale entry above the count is never read
    EXPECT_EQ(stack_contains(4), 0);
}

TEST_F(WindowStackTest, CellVisibilityLooksOnlyAtDisplayedWindowsAbove) {
    std::int16_t low = win_create(2, 2, 12, 40, nullptr, WIN_SHOWN | WIN_BORDER, 0, 0, 2, ' ');
    std::int16_t mid = win_create(5, 10, 9, 30, nullptr, WIN_SHOWN | WIN_BORDER, 0, 0, 3, ' ');
    std::int16_t top = win_create(8, 20, 15, 50, nullptr, WIN_SHOWN | WIN_BORDER, 0, 0, 4, ' ');
    struct Case {
        std::int16_t w, row, col, visible;
    };
    const Case cases[] = {
        {low, 3, 3, 1},   // nothing above it there
        {low, 6, 12, 0},  // under mid's inner area
        {low, 5, 10, 0},  // under mid's border corner
        {mid, 6, 12, 1},
        {mid, 8, 20, 0},  // under top's border
        {top, 8, 20, 1},  // the top window is always visible
        {top, 14, 49, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << " at " << c.row << "," << c.col);
        EXPECT_EQ(cell_visible(c.w, c.row, c.col), c.visible);
    }
    ASSERT_EQ(win_hide(mid), 0);
    EXPECT_EQ(cell_visible(low, 6, 12), 1);  // covered only by a hidden window
    overlap_check = 0;
    EXPECT_EQ(cell_visible(low, 9, 25), 1);
    overlap_check = 1;
    EXPECT_EQ(cell_visible(low, 9, 25), 0);
}

TEST_F(WindowStackTest, ComposeClampsAndStoresTheViewAndCopiesFromIt) {
    std::int16_t h = win_create(3, 4, 9, 25, nullptr, WIN_BORDER, 12, 50, 2, ' ');
    WindowRecord& w = WindowTable[h];  // inner 5 rows x 20 columns
    for (int r = 0; r < w.buf_rows; ++r)
        for (int c = 0; c < w.buf_cols; ++c)
            w.buffer[r * w.buf_cols + c] = Cell{std::uint8_t('A' + r), std::uint8_t(c)};
    struct Case {
        std::int16_t view_row, view_col, stored_row, stored_col;
    };
    const Case cases[] = {
        {0, 0, 0, 0}, {2, 10, 2, 10}, {9, 40, 7, 30}, {30, 45, 7, 30}, {-3, -1, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "view " << c.view_row << "," << c.view_col);
        w.view_row = c.view_row;
        w.view_col = c.view_col;
        EXPECT_EQ(win_compose(h), 0);
        EXPECT_EQ(w.view_row, c.stored_row);
        EXPECT_EQ(w.view_col, c.stored_col);
        for (int i = 0; i < 5; ++i)
            for (int j = 0; j < 20; ++j)
                ASSERT_EQ(image_cell(4 + i, 5 + j), (Cell{std::uint8_t('A' + c.stored_row + i),
                                                          std::uint8_t(c.stored_col + j)}));
        EXPECT_EQ(image_cell(3, 4), background_cell(3, 4));  // border cells are not touched
        EXPECT_EQ(image_cell(9, 25), background_cell(9, 25));
    }
}

// Corners written into the table directly may reach past the screen and make the window larger
// than its buffer: only cells that both the buffer and the screen have are copied.
TEST_F(WindowStackTest, ComposeCopiesOnlyWhatTheBufferAndTheScreenBothHold) {
    struct Case {
        const char* name;
        std::int16_t top, left, bottom, right;
        Rect shown;                // the cells of the ScreenImage that change
        int first_row, first_col;  // the buffer cell copied to shown's top left corner
    };
    const Case cases[] = {
        {"past every side", -3, -5, 40, 100, {0, 0, 4, 22}, 2, 4},
        {"past the right edge", 2, 70, 10, 98, {3, 71, 9, 79}, 0, 0},
        {"wholly right of the screen", 2, 85, 10, 113, {0, 0, -1, -1}, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reset_everything();
        screen_open(1);
        std::int16_t h = win_create(2, 2, 10, 30, nullptr, WIN_BORDER, 0, 0, 2, ' ');
        WindowRecord& w = WindowTable[h];  // buffer 7 rows x 27 columns, the inner size
        for (int r = 0; r < w.buf_rows; ++r)
            for (int col = 0; col < w.buf_cols; ++col)
                w.buffer[r * w.buf_cols + col] = Cell{std::uint8_t('A' + r), std::uint8_t(col)};
        w.top = c.top;
        w.left = c.left;
        w.bottom = c.bottom;
        w.right = c.right;
        ScreenImage.fill(Cell{'s', 0x11});
        EXPECT_EQ(win_compose(h), 0);
        for (int row = 0; row < SCREEN_ROWS; ++row)
            for (int col = 0; col < SCREEN_COLS; ++col) {
                Cell expected{'s', 0x11};
                if (c.shown.contains(row, col))
                    expected = Cell{std::uint8_t('A' + c.first_row + row - c.shown.top),
                                    std::uint8_t(c.first_col + col - c.shown.left)};
                ASSERT_EQ(image_cell(row, col), expected) << "row " << row << " column " << col;
            }
    }
}

TEST_F(WindowStackTest, ScrollToCursorMovesInStepsAcrossAndJustEnoughDown) {
    struct Case {
        std::int16_t right;  // of a borderless window at column 0: inner width right + 1
        std::int16_t view_col, cur_col, view_row, cur_row;
        std::int16_t new_view_col, new_view_row, changed;
    };
    const Case cases[] = {
        {19, 0, 25, 0, 0, 13, 0, 1},   // 25 + 8 - 20
        {19, 0, 95, 0, 0, 80, 0, 1},   // near the end: the view ends at the last column
        {19, 13, 10, 0, 0, 2, 0, 1},   // 10 - 8
        {19, 13, 5, 0, 0, 0, 0, 1},    // closer to the start than a step
        {19, 13, 20, 0, 0, 13, 0, 0},  // in view: nothing changes
        {6, 0, 7, 0, 0, 1, 0, 1},      // narrower than 8: steps of 1
        {19, 0, 0, 0, 7, 0, 3, 1},     // five rows: just far enough down
        {19, 0, 0, 3, 2, 0, 2, 1},
        {19, 0, 0, 3, 7, 0, 3, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "width " << c.right + 1 << " view " << c.view_row << ","
                                        << c.view_col << " cursor " << c.cur_row << "," << c.cur_col);
        reset_everything();
        screen_open(1);
        std::int16_t h = win_create(0, 0, 4, c.right, nullptr, 0, 40, 100, 2, ' ');
        WindowRecord& w = WindowTable[h];
        w.view_col = c.view_col;
        w.cur_col = c.cur_col;
        w.view_row = c.view_row;
        w.cur_row = c.cur_row;
        EXPECT_EQ(win_scroll_to_cursor(h), c.changed);
        EXPECT_EQ(w.view_col, c.new_view_col);
        EXPECT_EQ(w.view_row, c.new_view_row);
    }
}

TEST_F(WindowStackTest, HidingAWindowShowsTheBackgroundWithTheOthersInTheirOrder) {
    ASSERT_EQ(win_create(2, 2, 10, 30, nullptr, WIN_SHOWN | WIN_BORDER, 0, 0, 2, 'x'), 1);
    ASSERT_EQ(win_create(4, 20, 14, 50, nullptr, WIN_SHOWN | WIN_BORDER, 0, 0, 3, 'y'), 2);
    ASSERT_EQ(win_create(6, 10, 20, 40, nullptr, WIN_SHOWN | WIN_BORDER, 0, 0, 4, 'z'), 3);
    ASSERT_EQ(win_hide(3), 0);
    EXPECT_EQ(image_text(8, 10, 31), std::string("xxxxxxxxxx") + "\xBA" + "yyyyyyyyyyyyyyyyyyyy");
    EXPECT_EQ(image_cell(15, 20), background_cell(15, 20));
    EXPECT_EQ(image_cell(20, 40), background_cell(20, 40));
    EXPECT_EQ(pc.video, ScreenImage);
}

TEST_F(WindowStackTest, HeldScreenTakesNoRefreshButTheImageStillChanges) {
    ASSERT_EQ(win_create(2, 2, 10, 30, nullptr, WIN_SHOWN | WIN_BORDER, 0, 0, 2, 'x'), 1);
    ScreenCells screen_before = pc.video;
    hold_screen = 1;
    ASSERT_EQ(win_create(4, 20, 14, 50, nullptr, WIN_SHOWN | WIN_BORDER, 0, 0, 3, 'y'), 2);
    EXPECT_EQ(image_cell(5, 21).ch, 'y');
    win_refresh(2);
    win_refresh_up(2);
    EXPECT_EQ(pc.video, screen_before);
    hold_screen = 0;
    win_refresh(2);
    EXPECT_EQ(pc.video, ScreenImage);
}

TEST_F(WindowStackTest, RestoringAndRefreshingStayOnTheScreen) {
    std::int16_t h = win_create(2, 2, 10, 30, nullptr, WIN_SHOWN | WIN_BORDER, 0, 0, 2, 'x');
    WindowRecord& w = WindowTable[h];
    // A rectangle reaching past the screen on every side is cut to it.
    w.top = -3;
    w.left = -5;
    w.bottom = 40;
    w.right = 100;
    ScreenImage.fill(Cell{'s', 0x11});
    win_restore_background(h);
    EXPECT_EQ(ScreenImage, BackgroundImage);
    ScreenImage.fill(Cell{'s', 0x11});
    win_refresh(h);
    EXPECT_EQ(pc.video, ScreenImage);
}

}  // namespace
}  // namespace quorin::test
