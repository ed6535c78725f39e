// SPDX-License-Identifier: MIT
#include <quorin/output/char_path.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>

#include <quorin/output/cursor.h>
#include "output/output_fixture.h"

namespace quorin::test {
namespace {

using CharPathTest = OutputTest;

// Cycles through the 90 characters from '!' to 'z', so no value is ever a space and a blank cell
// can't be mistaken for a stored one. fill_distinct uses the same sequence over the flat cell
// index, so nth_char(i) also names what that helper puts into cell i. For example nth_char(199) is
// '!' + 19, which is '4'.
std::uint8_t nth_char(int i) { return std::uint8_t('!' + i % 90); }

TEST_F(CharPathTest, TwoHundredAndOneCharactersWrapOrScroll) {
    struct Case {
        const char* name;
        std::uint16_t flags;
    };
    for (const Case& c : {Case{"wrap to row 0", 0}, Case{"scroll", WIN_SCROLL}}) {
        SCOPED_TRACE(c.name);
        // SetUp runs once per test, not once per case, so each pass builds its own state and opens
        // the screen again before it creates a window.
        reset_everything();
        screen_open(1);
        std::int16_t w = open_window(c.flags);
        // The window holds 10 x 20 = 200 cells, so characters 0 to 199 fill it and the last one
        // has to wrap or scroll.
        for (int i = 0; i < 201; ++i) ASSERT_EQ(win_put_char(w, nth_char(i), 0x1F), 0);

        if (c.flags & WIN_SCROLL) {
            // After one scroll each row holds what the row below it held: cell (0, 0) has
            // character 20 and cell (8, 19) has character 199.
            for (int row = 0; row < 9; ++row)
                for (int col = 0; col < 20; ++col)
                    ASSERT_EQ(buffer_cell(w, row, col).ch, nth_char((row + 1) * 20 + col));
            EXPECT_EQ(buffer_cell(w, 9, 0), (Cell{nth_char(200), 0x1F}));
            // The rest of the fresh row takes the window's fill_attr, not the 0x1F of the
            // character that was written into it.
            for (int col = 1; col < 20; ++col)
                EXPECT_EQ(buffer_cell(w, 9, col), (Cell{' ', std::uint8_t(record(w).fill_attr)}));
            EXPECT_EQ(cursor_of(w), (Position{9, 1}));
        } else {
            // Without scrolling, character 200 replaces character 0 and the other 199 cells keep
            // what they had.
            EXPECT_EQ(buffer_cell(w, 0, 0).ch, nth_char(200));
            for (int i = 1; i < 200; ++i) ASSERT_EQ(buffer_cell(w, i / 20, i % 20).ch, nth_char(i));
            EXPECT_EQ(cursor_of(w), (Position{0, 1}));
        }
        // The screen shows exactly the buffer, and the hardware cursor follows.
        for (int row = 0; row < 10; ++row) EXPECT_EQ(screen_text(row, 0, 20), buffer_text(w, row));
        // The window stands at the screen's top left corner and shows its whole buffer, so buffer
        // and screen positions are the same here.
        EXPECT_EQ(hardware_cursor(), cursor_of(w));
    }
}

TEST_F(CharPathTest, ControlCodesAreStoredOutsideTerminalWindows) {
    std::int16_t w = open_window(0);
    // 328 is 0x148; only its low byte 0x48, the letter 'H', reaches the cell. The other four would
    // move the cursor in a window with WIN_TERMINAL.
    const std::int16_t codes[] = {8, 9, 10, 13, 328};
    for (std::int16_t code : codes) win_put_char(w, code, 0x30);
    // The explicit length 6 covers the five stored codes and one blank after them, which shows
    // that nothing more was written.
    EXPECT_EQ(buffer_text(w, 0).substr(0, 6), std::string("\x08\x09\x0A\x0D\x48 ", 6));
    EXPECT_EQ(cursor_of(w), (Position{0, 5}));
    EXPECT_EQ(screen_cell(0, 2), (Cell{10, 0x30}));
}

TEST_F(CharPathTest, DefaultAttributeIsTheWindowTextAttribute) {
    std::int16_t w = open_window(0);
    // An attribute of -1 selects the window's own text_attr.
    win_put_char(w, 'd', -1);
    EXPECT_EQ(buffer_cell(w, 0, 0).attr, std::uint8_t(record(w).text_attr));
}

TEST_F(CharPathTest, InsertShiftsTheWholeBufferOnAndLosesTheLastCell) {
    std::int16_t w = open_window(WIN_INSERT);
    fill_distinct(w);
    // A copy is needed because the insertion changes the buffer in place.
    std::vector<Cell> before = buffer_cells(w);
    win_cursor_set(w, 0, 0);
    win_put_char(w, '@', 0x4E);
    std::vector<Cell> after = buffer_cells(w);
    EXPECT_EQ(after[0], (Cell{'@', 0x4E}));
    // Whole cells are compared, so the attribute has to travel with its character: cell 20, the
    // first of row 1, now carries the 0x10 that fill_distinct gave to row 0. The old cell 199 has
    // no place left and is dropped.
    for (std::size_t i = 1; i < after.size(); ++i) ASSERT_EQ(after[i], before[i - 1]) << "cell " << i;
    EXPECT_EQ(cursor_of(w), (Position{0, 1}));
    // The shift is redrawn as a whole.
    for (int row = 0; row < 10; ++row) EXPECT_EQ(screen_text(row, 0, 20), buffer_text(w, row));
}

TEST_F(CharPathTest, InsertInTheLastCellShiftsNothing) {
    std::int16_t w = open_window(WIN_INSERT);
    fill_distinct(w);
    std::vector<Cell> before = buffer_cells(w);
    // (9, 19) is cell 199, the end of the buffer, so there is no later cell to shift and the
    // character simply replaces the old one.
    win_cursor_set(w, 9, 19);
    win_put_char(w, '@', 0x4E);
    std::vector<Cell> after = buffer_cells(w);
    EXPECT_EQ(after.back(), (Cell{'@', 0x4E}));
    EXPECT_TRUE(std::equal(after.begin(), after.end() - 1, before.begin()));
}

TEST_F(CharPathTest, CoveredCellsAreStoredButNotShown) {
    std::int16_t below = open_window(0);
    std::int16_t above = open_window(0, 3, 5, 0, 0, 2, 4);  // covers rows 2-4, columns 4-8
    // The window opened last is the current one, so the writes below go to a window that is both
    // covered and not current.
    ASSERT_EQ(current_window, above);
    // One cell of the cover stands for all of them, since the covering window is still blank.
    Cell covering = image_at(3, 6);

    // The seven letters take columns 5 to 11: "visi" falls under the cover and "ble" to the right
    // of it.
    win_cursor_set(below, 3, 5);
    for (char ch : std::string("visible")) win_put_char(below, ch, 0x2B);

    EXPECT_EQ(buffer_text(below, 3).substr(5, 7), "visible");
    for (int col = 5; col <= 8; ++col) {
        SCOPED_TRACE(col);
        EXPECT_EQ(image_at(3, col), covering);
        EXPECT_EQ(screen_cell(3, col), covering);
    }
    for (int col = 9; col <= 11; ++col) {
        SCOPED_TRACE(col);
        // The index turns a screen column back into a letter: column 9 gives "visible"[4], which
        // is 'b'.
        EXPECT_EQ(image_at(3, col), (Cell{std::uint8_t("visible"[col - 5]), 0x2B}));
        EXPECT_EQ(screen_cell(3, col), image_at(3, col));
    }
    // Once the cover goes, the stored cells appear.
    win_hide(above);
    EXPECT_EQ(screen_text(3, 5, 7), "visible");
}

TEST_F(CharPathTest, HeldScreenGetsTheCellInTheScreenImageOnly) {
    std::int16_t w = open_window(0, 10, 20, 0, 0, 1, 1);
    // While hold_screen is set, output is composed into ScreenImage but the screen itself is not
    // updated.
    hold_screen = 1;
    win_put_char(w, 'h', 0x3C);
    EXPECT_EQ(image_at(1, 1), (Cell{'h', 0x3C}));
    // The window's first cell lies at (1, 1), where the screen still shows the blank drawn when
    // the window was opened.
    EXPECT_EQ(screen_cell(1, 1), (Cell{' ', std::uint8_t(record(w).fill_attr)}));
}

TEST_F(CharPathTest, ClearToEndOfLine) {
    std::int16_t w = open_window(0);
    fill_distinct(w);
    std::vector<Cell> before = buffer_cells(w);
    struct Case {
        const char* name;
        std::int16_t attr;
        std::uint8_t expected_attr;
    };
    const Case cases[] = {{"given attribute", 0x61, 0x61},
                          {"-1 is fill_attr", -1, std::uint8_t(record(w).fill_attr)},
                          {"any negative is fill_attr", -7, std::uint8_t(record(w).fill_attr)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Puts the original cells back, so that each case clears a full row and not the one
        // already cleared by the case before.
        std::copy(before.begin(), before.end(), record(w).buffer);
        win_cursor_set(w, 3, 5);
        win_clear_eol(w, c.attr);
        std::vector<Cell> after = buffer_cells(w);
        for (int i = 0; i < 200; ++i) {
            // Cursor (3, 5) is cell 65, so cells 65 to 79 are cleared and all others must stay
            // equal to the copy.
            bool cleared = i / 20 == 3 && i % 20 >= 5;
            Cell expected = cleared ? Cell{' ', c.expected_attr} : before[std::size_t(i)];
            ASSERT_EQ(after[std::size_t(i)], expected) << "cell " << i;
        }
        EXPECT_EQ(cursor_of(w), (Position{3, 5}));
        // fill_distinct wrote to the buffer only, so this match also needs columns 0 to 4 of the
        // row to have been drawn since.
        EXPECT_EQ(screen_text(3, 0, 20), buffer_text(w, 3));
        EXPECT_EQ(hardware_cursor(), (Position{3, 5}));
    }
}

TEST_F(CharPathTest, ClearToEndOfLineFromACursorPastTheRowStaysInTheBuffer) {
    std::int16_t w = open_window(0);
    fill_distinct(w);
    // The fields are set directly because win_cursor_set would normalise the position. Taken as it
    // stands, (9, 24) would be cell 204 of a 200-cell buffer.
    record(w).cur_row = 9;
    record(w).cur_col = 24;  // as a tab leaves it: the normalised cursor is (0, 4)
    win_clear_eol(w, 0x44);
    EXPECT_EQ(buffer_cell(w, 0, 3).ch, nth_char(3));
    EXPECT_EQ(buffer_cell(w, 0, 4), (Cell{' ', 0x44}));
    EXPECT_EQ(buffer_cell(w, 0, 19), (Cell{' ', 0x44}));
    // Row 9, where cur_row pointed, keeps its last character; the clearing took place in row 0.
    EXPECT_EQ(buffer_cell(w, 9, 19).ch, nth_char(199));
}

TEST_F(CharPathTest, ClearEolFollowsTheOutputMode) {
    std::int16_t w = open_window(0, 5, 20, 0, 0, 10, 0);
    write_at(1, 0, "abcdefgh");
    // In window mode these coordinates are relative to the current window, whose row 0 is screen
    // row 10.
    cursor_set(1, 3);
    clear_eol();
    EXPECT_EQ(buffer_text(w, 1).substr(0, 8), "abc     ");
    EXPECT_EQ(buffer_cell(w, 1, 3).attr, std::uint8_t(record(w).fill_attr));

    // This turns window mode off, so from here on cursor_set and the writes take screen
    // coordinates.
    straight_to_screen = 1;
    ScreenCells image_before = ScreenImage;
    cursor_set(20, 70);
    write_string_attr("0123456789", 0x21);  // to the row end
    // Ten digits from column 70 end exactly at column 79, so the cursor has left the row and must
    // be put back before the clear.
    cursor_set(20, 74);
    clear_eol_attr(0x35);
    EXPECT_EQ(screen_text(20, 70, 10), "0123      ");
    EXPECT_EQ(screen_cell(20, 79), (Cell{' ', 0x35}));
    EXPECT_EQ(screen_cell(21, 0).ch, ' ');
    // Output in screen mode bypasses ScreenImage, even though a window is open.
    EXPECT_EQ(ScreenImage, image_before);
}

TEST_F(CharPathTest, MarginsViewMoveBeforeTheCharacterIsRedrawn) {
    // 20 columns shown of a 60-column buffer; a cursor left of the margin jumps to it, which
    // moves the view before the character is stored.
    std::int16_t w = open_window(WIN_MARGINS, 10, 20, 10, 60);
    fill_distinct(w);
    // fill_distinct goes past the window manager, so the buffer must be drawn once for the later
    // row comparison to be about the view and not about stale cells.
    show_buffer(w);
    record(w).left_margin = 30;
    record(w).cur_col = 0;
    win_put_char(w, '#', 0x0E);
    EXPECT_EQ(buffer_cell(w, 0, 30), (Cell{'#', 0x0E}));
    // Only the range is fixed: the view must have left column 0 and must not start to the right of
    // the margin column 30.
    int view_col = record(w).view_col;
    ASSERT_GT(view_col, 0);
    ASSERT_LE(view_col, 30);
    for (int row = 0; row < 10; ++row) {
        SCOPED_TRACE(row);
        // All ten rows are checked because a view that moves sideways changes every row of the
        // window, not just the one written to.
        EXPECT_EQ(screen_text(row, 0, 20), buffer_text(w, row).substr(std::size_t(view_col), 20));
    }
}

// Under margins the view is moved before the character only for a cursor that had to be moved
// to the left margin; otherwise it follows the cursor once the character is written, as in every
// other window, and a hidden window's view stays where it is.
TEST_F(CharPathTest, MarginsMoveTheViewEarlyOnlyForACursorMovedToTheMargin) {
    struct Case {
        const char* what;
        bool shown;
        int view_col;
    };
    for (const Case& c : {Case{"shown", true, 14}, Case{"hidden", false, 0}}) {
        SCOPED_TRACE(c.what);
        reset_everything();
        screen_open(1);
        // One row of ten columns shown from a 30-column buffer, so column 15 lies outside the
        // first view.
        std::int16_t w = win_create(0, 0, 0, 9, nullptr, WIN_SHOWN | WIN_MARGINS, 1, 30, -1, ' ');
        ASSERT_EQ(w, 1);
        // A second window becomes the current one, so the view of w has to follow its cursor
        // without w being current.
        open_window(0, 1, 10, 0, 0, 5, 0);
        if (!c.shown) {
            ASSERT_EQ(win_hide(w), 0);
        }
        // Read after the hiding, so for the hidden case it holds what the screen must still show
        // afterwards.
        const std::string row_before = screen_text(0, 0, 10);
        // Column 15 is not left of the margin, so no jump to the margin happens and only the late
        // view movement is at work.
        record(w).cur_col = 15;
        ASSERT_EQ(win_put_char(w, 'A', 7), 0);
        EXPECT_EQ(buffer_cell(w, 0, 15), (Cell{'A', 7}));
        EXPECT_EQ(cursor_of(w), (Position{0, 16}));
        // A view from column 14 shows columns 14 to 23, which include the character at 15 and the
        // cursor at 16.
        EXPECT_EQ(record(w).view_col, c.view_col);
        EXPECT_EQ(screen_text(0, 0, 10), c.shown ? buffer_text(w, 0).substr(14, 10) : row_before);
    }
}

TEST_F(CharPathTest, ScrollUpAndBufferClearTouchOnlyTheBuffer) {
    std::int16_t w = open_window(0);
    fill_distinct(w);
    // fill_distinct has not been drawn, so any redraw by the two calls would bring its characters
    // to the screen and break the last comparison.
    std::array<Cell, SCREEN_CELLS> screen_before = pc.video;
    std::vector<Cell> before = buffer_cells(w);
    win_scroll_up(w);
    std::vector<Cell> after = buffer_cells(w);
    // 180 cells are nine rows; the source starts 20 cells on, at the old row 1.
    EXPECT_TRUE(std::equal(after.begin(), after.begin() + 180, before.begin() + 20));
    for (int col = 0; col < 20; ++col)
        EXPECT_EQ(buffer_cell(w, 9, col), (Cell{' ', std::uint8_t(record(w).fill_attr)}));
    win_buffer_clear(w, 0x66);
    for (const Cell& cell : buffer_cells(w)) ASSERT_EQ(cell, (Cell{' ', 0x66}));
    EXPECT_EQ(pc.video, screen_before);
}

}  // namespace
}  // namespace quorin::test
