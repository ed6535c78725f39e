// SPDX-License-Identifier: MIT
#include <quorin/output/cursor.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>

#include <quorin/console/colours.h>
#include <quorin/output/char_path.h>
#include <quorin/output/terminal_control.h>
#include "output/output_fixture.h"

namespace quorin::test {
namespace {

using CursorTest = OutputTest;

TEST_F(CursorTest, CursorSetNormalisesIntoTheBufferAndPlacesTheHardwareCursor) {
    // A 10 x 20 window at (3, 1) onto a buffer of 17 rows by 78 columns.
    std::int16_t w = open_window(0, 10, 20, 17, 78, 3, 1);
    struct Case {
        int row, col;
        Position expected;
    };
    // The column is resolved first and moves the row by at most one; then the row is taken modulo
    // 17. So (5, -79) gives column -79 mod 78 = 77 in row 4, and (40, 3) gives row 40 mod 17 = 6.
    const Case cases[] = {
        {0, 80, {1, 2}},     // past the row end: next row, column modulo the width
        {16, 78, {0, 0}},    // past the end of the last row: round to row 0
        {0, -1, {16, 77}},   // left of column 0: end of the row above, which is the last
        {-1, 5, {16, 5}},    // above row 0: the last row
        {2, 200, {3, 44}},   // a column far past the end still moves on by one row only
        {-1, -1, {15, 77}},  // both: the column takes the row back before the row wraps
        {5, -79, {4, 77}},
        {40, 3, {6, 3}},
        {4, 10, {4, 10}},    // inside: unchanged
    };
    // All cases share one window, so each starts from the view the previous one left. The checks
    // therefore ask only that the cursor lies inside the view, not where the view begins.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "cursor_set(" << c.row << ", " << c.col << ")");
        cursor_set(std::int16_t(c.row), std::int16_t(c.col));
        EXPECT_EQ(cursor_of(w), c.expected);
        const WindowRecord& r = record(w);
        // The view follows the cursor, and the hardware cursor stands on its cell.
        EXPECT_GE(r.cur_row, r.view_row);
        EXPECT_LT(r.cur_row, r.view_row + 10);
        EXPECT_GE(r.cur_col, r.view_col);
        EXPECT_LT(r.cur_col, r.view_col + 20);
        // Screen position is buffer position minus view origin plus window origin. With a view
        // starting at column 25, buffer column 44 would stand at screen column 44 - 25 + 1 = 20.
        EXPECT_EQ(hardware_cursor(), (Position{r.cur_row - r.view_row + 3, r.cur_col - r.view_col + 1}));
    }
}

TEST_F(CursorTest, WindowModeWriteAtUsesTheTextAttributeAndShowsTheCells) {
    std::int16_t w = open_window(0, 10, 20, 0, 0, 4, 10);
    write_at(2, 5, "abc");
    // Four characters are read for a text of three; the blank at the end shows that the write
    // stopped there.
    EXPECT_EQ(buffer_text(w, 2).substr(5, 4), "abc ");
    for (int col = 5; col <= 7; ++col) {
        EXPECT_EQ(buffer_cell(w, 2, col).attr, record(w).text_attr);
        // The window starts at (4, 10), so its row 2 is screen row 6 and its columns 5 to 7 are
        // screen columns 15 to 17.
        EXPECT_EQ(screen_cell(6, 10 + col), buffer_cell(w, 2, col));
        EXPECT_EQ(image_at(6, 10 + col), buffer_cell(w, 2, col));
    }
    EXPECT_EQ(cursor_of(w), (Position{2, 8}));
    EXPECT_EQ(hardware_cursor(), (Position{6, 18}));
    // In window mode these two follow the cursor inside the window, (2, 8), and not the hardware
    // position (6, 18).
    EXPECT_EQ(screen_cur_row, 2);
    EXPECT_EQ(screen_cur_col, 8);
}

TEST_F(CursorTest, WinWriteIntoAnotherWindowLeavesTheHardwareCursorWithTheCurrentOne) {
    std::int16_t other = open_window(0, 5, 20, 0, 0, 15, 0);
    // Opened second, so this window is the current one and owns the hardware cursor.
    std::int16_t current = open_window(0, 5, 20, 0, 0, 2, 40);
    write_at(1, 2, "ab");
    // The text ends at window cursor (1, 4), and the window's origin (2, 40) turns that into (3,
    // 44).
    ASSERT_EQ(hardware_cursor(), (Position{3, 44}));

    win_write(other, 2, 3, "xyz");
    EXPECT_EQ(buffer_text(other, 2).substr(3, 3), "xyz");
    EXPECT_EQ(buffer_cell(other, 2, 3).attr, record(other).text_attr);
    // Row 2 of a window that starts at screen row 15 is screen row 17.
    EXPECT_EQ(screen_text(17, 3, 3), "xyz");
    EXPECT_EQ(cursor_of(other), (Position{2, 6}));
    // The cursor of the other window has moved to (2, 6), but only in its record; the hardware
    // cursor stays with the current window.
    EXPECT_EQ(hardware_cursor(), (Position{3, 44}));

    // write_string goes on where the current window's cursor stands.
    write_string("cd");
    EXPECT_EQ(buffer_text(current, 1).substr(2, 4), "abcd");
    EXPECT_EQ(hardware_cursor(), (Position{3, 46}));

    // A current window without WIN_CURSOR hides the hardware cursor.
    record(current).flags &= std::uint16_t(~WIN_CURSOR);
    cursor_set(0, 0);
    // The screen has rows 0 to 24 and columns 0 to 79, so (25, 81) is a position off the screen.
    EXPECT_EQ(hardware_cursor(), (Position{25, 81}));
}

// A current window that is not displayed shows no cursor, whatever output to another window
// asks for; shown again, it has its cursor back.
TEST_F(CursorTest, AHiddenCurrentWindowShowsNoCursor) {
    const Position hidden{CURSOR_HIDDEN_ROW, CURSOR_HIDDEN_COL};
    std::int16_t a = open_window(0, 5, 20);
    std::int16_t b =
        win_create(12, 40, 16, 60, nullptr, WIN_SHOWN | WIN_BORDER | WIN_CURSOR, 0, 0, -1, ' ');
    // The border takes up row 12 and column 40, so the window's first cell is at (13, 41).
    ASSERT_EQ(hardware_cursor(), (Position{13, 41}));
    ASSERT_EQ(win_hide(b), 0);
    // Hiding a window does not make another one current; the steps below depend on this state.
    ASSERT_EQ(current_window, b);
    ASSERT_EQ(hardware_cursor(), hidden);

    struct Step {
        const char* what;
        // A plain function pointer suffices because the lambdas capture nothing; the visible
        // window is handed in as the argument instead.
        void (*run)(std::int16_t a);
    };
    const Step steps[] = {
        {"win_write", [](std::int16_t w) { win_write(w, 1, 1, "hello"); }},
        {"win_cursor_set", [](std::int16_t w) { win_cursor_set(w, 3, 3); }},
        {"win_put_char", [](std::int16_t w) { win_put_char(w, 'x', -1); }},
        {"win_clear_window", [](std::int16_t w) { win_clear_window(w, -1); }},
        {"cursor_show", [](std::int16_t) { cursor_show(1); }},
    };
    // The steps write to, clear or move the cursor in the visible window, and the last one asks
    // for the cursor outright. None of them may bring it back while the current window is hidden.
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.run(a);
        EXPECT_EQ(hardware_cursor(), hidden);
    }
    ASSERT_EQ(win_show(b), 0);
    EXPECT_EQ(hardware_cursor(), (Position{13, 41}));
}

TEST_F(CursorTest, ScreenModeWritesTheScreenOnlyWhileWinWriteStillFillsItsWindow) {
    std::int16_t w = open_window(0, 5, 20, 0, 0, 10, 0);
    screen_text_attr = 0x1E;
    // The attribute checks below could not tell the two sources apart if both attributes were
    // equal.
    ASSERT_NE(record(w).text_attr, screen_text_attr);
    straight_to_screen = 1;
    ASSERT_FALSE(window_mode());
    ScreenCells image_before = ScreenImage;

    // Onto the window's rectangle: the screen changes, the window and the ScreenImage do not.
    write_at(11, 2, "xyz");
    EXPECT_EQ(screen_text(11, 2, 3), "xyz");
    EXPECT_EQ(screen_cell(11, 2).attr, 0x1E);
    EXPECT_EQ(buffer_text(w, 1).substr(0, 5), "     ");
    EXPECT_EQ(ScreenImage, image_before);
    EXPECT_EQ(hardware_cursor(), (Position{11, 5}));

    win_write(w, 3, 4, "pq");
    EXPECT_EQ(buffer_text(w, 3).substr(4, 2), "pq");
    // In screen mode win_write takes the attribute from screen_text_attr, although the cells still
    // go into the window's buffer.
    EXPECT_EQ(buffer_cell(w, 3, 4).attr, 0x1E);
    // Unlike write_at, win_write also composes its cells into ScreenImage: window row 3 is image
    // row 13.
    EXPECT_EQ(image_at(13, 4).ch, 'p');
    EXPECT_EQ(cursor_of(w), (Position{3, 6}));
}

TEST_F(CursorTest, WithoutWindowsOutputGoesToTheScreen) {
    // screen_open alone creates no window, so output starts in screen mode with the cursor at (0,
    // 0).
    ASSERT_EQ(open_count, 0);
    EXPECT_FALSE(window_mode());
    write_string_attr("hi", 0x4F);
    EXPECT_EQ(screen_text(0, 0, 2), "hi");
    EXPECT_EQ(screen_cell(0, 1).attr, 0x4F);
    // Goes on at (0, 2), where the first string ended, but uses screen_text_attr and not the
    // attribute given to the call before.
    write_string("!");
    EXPECT_EQ(screen_text(0, 0, 3), "hi!");
    EXPECT_EQ(screen_cell(0, 2).attr, screen_text_attr);
}

TEST_F(CursorTest, ScreenModeWriteCharShowsEveryByteAndSteps) {
    ScreenCells image_before = ScreenImage;
    struct Case {
        const char* name;
        Position at;
        std::int16_t ch;
        Position after;
    };
    // Control codes have no effect here; 10 and 13 are shown and step one cell like any other
    // byte. 0x141 is shown as its low byte 0x41, the letter 'A'.
    const Case cases[] = {
        {"last cell wraps to the top", {24, 79}, 'z', {0, 0}},
        {"row end goes to the next row", {7, 79}, 'y', {8, 0}},
        {"line feed is a glyph", {3, 4}, 10, {3, 5}},
        {"carriage return is a glyph", {3, 5}, 13, {3, 6}},
        {"only the low byte counts", {5, 0}, 0x141, {5, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cursor_set(std::int16_t(c.at.row), std::int16_t(c.at.col));
        write_char(c.ch, 0x2A);
        EXPECT_EQ(screen_cell(c.at.row, c.at.col), (Cell{std::uint8_t(c.ch & 0xFF), 0x2A}));
        EXPECT_EQ((Position{screen_cur_row, screen_cur_col}), c.after);
        EXPECT_EQ(hardware_cursor(), c.after);
    }
    // Checked once after the loop, so it covers all five writes.
    EXPECT_EQ(ScreenImage, image_before);
}

TEST_F(CursorTest, ScreenCursorStepWrapsAroundTheScreen) {
    struct Case {
        std::int16_t direction;
        Position from, to;
    };
    // Directions 1 to 4 are up, down, left and right. Up and down keep the column and wrap between
    // rows 0 and 24. Left and right run on through the rows, so left from (5, 0) gives (4, 79) and
    // right from (24, 79) gives (0, 0).
    const Case cases[] = {
        {1, {5, 5}, {4, 5}},  {1, {0, 5}, {24, 5}},   {2, {5, 5}, {6, 5}},  {2, {24, 5}, {0, 5}},
        {3, {5, 5}, {5, 4}},  {3, {5, 0}, {4, 79}},   {3, {0, 0}, {24, 79}}, {4, {5, 5}, {5, 6}},
        {4, {5, 79}, {6, 0}}, {4, {24, 79}, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "direction " << c.direction << " from (" << c.from.row
                                        << ", " << c.from.col << ")");
        cursor_set(std::int16_t(c.from.row), std::int16_t(c.from.col));
        EXPECT_EQ(screen_cursor_step(c.direction), 0);
        EXPECT_EQ((Position{screen_cur_row, screen_cur_col}), c.to);
        EXPECT_EQ(hardware_cursor(), c.to);
    }
    // 0 and 5 lie just outside the valid range 1 to 4. A refused step returns -1 and leaves the
    // cursor in place.
    for (std::int16_t bad : {0, 5, -1}) {
        SCOPED_TRACE(bad);
        cursor_set(7, 7);
        EXPECT_EQ(screen_cursor_step(bad), -1);
        EXPECT_EQ((Position{screen_cur_row, screen_cur_col}), (Position{7, 7}));
    }
}

TEST_F(CursorTest, WriteBlanksWritesCountSpacesAndNothingForZeroOrLess) {
    cursor_set(2, 3);
    write_blanks(0, 0x70);
    write_blanks(-4, 0x70);
    // A blank written over a blank would not show in the character, so the unchanged attribute is
    // what proves that nothing was written.
    EXPECT_EQ(screen_cell(2, 3).attr, 0x07);
    EXPECT_EQ((Position{screen_cur_row, screen_cur_col}), (Position{2, 3}));

    std::int16_t w = open_window(0);
    write_at(1, 1, "xxxxxx");
    cursor_set(1, 2);
    write_blanks(-1, 0x70);
    write_blanks(3, 0x70);
    // The x's fill columns 1 to 6 and the three blanks replace those in columns 2 to 4. The count
    // of -1 before them wrote nothing and left the cursor alone, or the gap would be elsewhere.
    EXPECT_EQ(buffer_text(w, 1).substr(0, 8), " x   xx ");
    EXPECT_EQ(buffer_cell(w, 1, 4).attr, 0x70);
    EXPECT_EQ(cursor_of(w), (Position{1, 5}));
    EXPECT_EQ(hardware_cursor(), (Position{1, 5}));
}

TEST_F(CursorTest, CursorShowAndHide) {
    cursor_set(4, 9);
    cursor_hide();
    EXPECT_EQ(hardware_cursor(), (Position{25, 81}));
    // The position survives the hiding, so the cursor comes back where cursor_set had put it.
    cursor_show(1);
    EXPECT_EQ(hardware_cursor(), (Position{4, 9}));
    cursor_show(0);
    EXPECT_EQ(hardware_cursor(), (Position{25, 81}));

    std::int16_t w = open_window(0, 10, 20, 0, 0, 5, 30);
    win_cursor_set(w, 2, 3);
    // A negative argument hides the cursor just as 0 does, and 2 shows it just as 1 does.
    cursor_show(-1);
    EXPECT_EQ(hardware_cursor(), (Position{25, 81}));
    cursor_show(2);
    // Window cursor (2, 3) plus the window's origin (5, 30) gives (7, 33).
    EXPECT_EQ(hardware_cursor(), (Position{7, 33}));
}

TEST_F(CursorTest, WinCursorSetRefusesAWindowNotInUse) {
    std::int16_t w = open_window(0);
    EXPECT_EQ(win_cursor_set(w, 3, 4), 0);
    EXPECT_EQ(cursor_of(w), (Position{3, 4}));
    // None of these numbers names an open window. 0 is among them because win_create hands out
    // numbers above 0 for the windows opened here.
    for (std::int16_t bad : {std::int16_t(7), std::int16_t(-1), std::int16_t(60), std::int16_t(0)}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(win_cursor_set(bad, 1, 1), -1);
    }
    // The refused calls must not fall back on the window that is open.
    EXPECT_EQ(cursor_of(w), (Position{3, 4}));
}

TEST_F(CursorTest, ScreenModeClearBlanksTheScreenButNotTheScreenImage) {
    std::int16_t w = open_window(0);
    // Written while window mode is still on, so the text reaches the window's buffer as well as
    // the screen.
    write_at(0, 0, "kept");
    straight_to_screen = 1;
    ScreenCells image_before = ScreenImage;
    screen_fill_attr = 0x17;
    cursor_set(9, 9);
    win_clear();
    // Nine sample cells, taken from the edges and the middle, stand for the whole screen,
    // including the area the window covers.
    for (int row : {0, 12, 24})
        for (int col : {0, 40, 79}) EXPECT_EQ(screen_cell(row, col), (Cell{' ', 0x17}));
    EXPECT_EQ(hardware_cursor(), (Position{0, 0}));
    EXPECT_EQ(ScreenImage, image_before);
    // The window keeps its contents although the screen above it has been blanked.
    EXPECT_EQ(buffer_text(w, 0).substr(0, 4), "kept");
}

TEST_F(CursorTest, WindowModeClearEmptiesTheWindowAndHomesCursorAndView) {
    std::int16_t w = open_window(WIN_SCROLL, 5, 10, 20, 30, 2, 2);
    // The window shows only 5 x 10 cells of a 20 x 30 buffer, so writing at (15, 25) forces the
    // view away from the origin. The next two checks make sure of that, since the test of homing
    // would otherwise prove nothing.
    win_write(w, 15, 25, "far");
    ASSERT_GT(record(w).view_row, 0);
    ASSERT_GT(record(w).view_col, 0);
    win_clear_attr(0x5C);
    // All 20 buffer rows are read, so rows outside the view must be empty too.
    for (int row = 0; row < 20; ++row) EXPECT_EQ(buffer_text(w, row), std::string(30, ' '));
    EXPECT_EQ(buffer_cell(w, 15, 25).attr, 0x5C);
    EXPECT_EQ(cursor_of(w), (Position{0, 0}));
    EXPECT_EQ(record(w).view_row, 0);
    EXPECT_EQ(record(w).view_col, 0);
    // With the view back at the origin, buffer cell (0, 0) is again shown at the window's first
    // cell, (2, 2).
    EXPECT_EQ(screen_cell(2, 2), (Cell{' ', 0x5C}));
    EXPECT_EQ(hardware_cursor(), (Position{2, 2}));

    // Without an attribute argument the clear uses the window's fill_attr, which replaces the
    // 0x5C.
    win_clear();
    EXPECT_EQ(buffer_cell(w, 0, 0).attr, record(w).fill_attr);
}

// Closing the only displayed window leaves current_window naming the closed slot while a
// hidden window keeps window mode on; nothing may then touch the released buffer.
TEST_F(CursorTest, AClosedCurrentWindowIsLeftAlone) {
    // Created without WIN_SHOWN. It still counts as open, which is what keeps window mode on after
    // the other window is closed.
    std::int16_t hidden = win_create(0, 0, 4, 9, nullptr, 0, 0, 0, -1, ' ');
    // The three flags give the calls below control codes, wrapping and scrolling to act on, all of
    // which would reach for buffer cells.
    std::int16_t shown = open_window(WIN_TERMINAL | WIN_WRAP | WIN_SCROLL, 5, 20, 0, 0, 10, 10);
    ASSERT_EQ(win_close(shown), 0);
    ASSERT_EQ(current_window, shown);
    ASSERT_TRUE(window_mode());
    // The closed slot has no buffer, so a call that skipped the check would go through a null
    // pointer.
    ASSERT_EQ(record(shown).buffer, nullptr);
    std::array<Cell, SCREEN_CELLS> screen_before = pc.video;

    // The first eight calls reach the closed slot through current_window; those after them name it
    // directly.
    write_string("text");
    write_at(1, 1, "more");
    write_char('c', -1);
    write_blanks(3, -1);
    cursor_set(2, 2);
    clear_eol();
    win_clear();
    win_clear_attr(0x12);
    win_write(shown, 0, 0, "x");
    win_clear_window(shown, -1);
    win_buffer_clear(shown, -1);
    win_scroll_up(shown);
    win_clear_eol(shown, -1);
    win_control(shown, 13, -1);
    word_wrap(shown);
    cursor_update(shown);
    // These two calls report the refusal as -1. The calls above are judged by the screen they
    // leave unchanged.
    EXPECT_EQ(win_put_char(shown, 'x', -1), -1);
    EXPECT_EQ(win_cursor_set(shown, 1, 1), -1);

    EXPECT_EQ(pc.video, screen_before);
    // The output must not end up in the other open window either.
    EXPECT_EQ(record(hidden).buffer[0].ch, ' ');
}

}  // namespace
}  // namespace quorin::test
