// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>

#include <quorin/console/colours.h>
#include <quorin/output/cursor.h>
#include <quorin/window/border.h>
#include "window/window_fixture.h"

namespace quorin::test {
namespace {

using BorderTest = WindowTest;

// Checks frames by the box-drawing characters and attributes they leave behind, and by where they
// leave them. A window's border goes into the screen image; draw_box writes to the screen alone,
// or through the current window's buffer once there is one; an outline goes to the screen alone
// and is taken back by copying from the untouched image. Window table, image and video memory are
// global, so the loops over cases reset them each time before opening the screen again. The two
// attributes differ so that title and border cells can be told apart.
constexpr std::uint8_t TITLE_ATTR = 0x3B;
constexpr std::uint8_t BORDER_ATTR = 0x1E;

// A bordered window, not displayed, on rows 2-6; its border is drawn by the test.
std::int16_t bordered(std::int16_t left, std::int16_t right, const char* title, std::uint16_t style_bits = 0) {
    std::int16_t h = win_create(2, left, 6, right, title, WIN_BORDER | style_bits, 0, 0, 2, ' ');
    // Both attributes are set before the caller draws the border, which takes them from the
    // window's record.
    WindowTable[h].title_attr = TITLE_ATTR;
    WindowTable[h].border_attr = BORDER_ATTR;
    return h;
}

TEST_F(BorderTest, TitlesAreCentredInTheTopBorderAndCutBeforeTheCorner) {
    struct Case {
        std::int16_t left, right;
        const char* title;
        int start;          // first column of the title
        const char* shown;  // what of it fits
    };
    // With D = right - left, the short titles start at left + (D - length) / 2: "abc" on 0-79
    // gives (79 - 3) / 2 = 38. Titles of D or more characters are placed as if they had D - 2, so
    // on 0-9 they start at (9 - 7) / 2 = 1, and they are cut at the column before the right
    // corner. On 5-7 that leaves room for one character, at 5 + (2 - 0) / 2 = 6.
    const Case cases[] = {
        {0, 79, "abc", 38, "abc"},
        {0, 79, "0123456789", 34, "0123456789"},
        {10, 20, "ABCDEFGHIJKLMNO", 11, "ABCDEFGHI"},  // longer than the border
        {10, 20, "ABCDEFGHIJ", 11, "ABCDEFGHI"},       // exactly D long: the last one is lost
        {0, 9, "X", 4, "X"},
        {0, 9, "ABCDEFGHIJKL", 1, "ABCDEFGH"},         // odd D: centred as D - 2 characters
        {5, 7, "abc", 6, "a"},
        {0, 9, "", 0, ""},
        {0, 9, nullptr, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.left << "-" << c.right << " \"" << (c.title ? c.title : "(none)")
                                        << "\"");
        reset_everything();
        paint_patterned_screen();
        screen_open(1);
        std::int16_t h = bordered(c.left, c.right, c.title);
        win_draw_border(h, -1);
        // No style bits were passed, which gives the double border.
        std::string expected(std::size_t(c.right - c.left + 1), char(0xCD));
        expected.front() = char(0xC9);
        expected.back() = char(0xBB);
        std::string shown = c.shown;
        // The start is a screen column, so the left edge is taken off to index the string: 11 - 10
        // = 1, just after the corner.
        if (!shown.empty()) expected.replace(std::size_t(c.start - c.left), shown.size(), shown);
        EXPECT_EQ(image_text(2, c.left, c.right - c.left + 1), expected);
        for (int col = c.left; col <= c.right; ++col) {
            bool in_title = !shown.empty() && col >= c.start && col < c.start + int(shown.size());
            EXPECT_EQ(image_cell(2, col).attr, in_title ? TITLE_ATTR : BORDER_ATTR) << "column " << col;
        }
        EXPECT_EQ(pc.video[std::size_t(2 * SCREEN_COLS + c.left)], background_cell(2, c.left));  // image only
    }
}

// Style -1 takes the border from the window's own bits, while another value overrides them, as
// single over double in the fourth case. Bits that name no known style fall back to the double
// border. The window is 4 by 4 cells, so both middle rows must look alike.
TEST_F(BorderTest, BorderFollowsTheStyleBitsOrTheStyleGiven) {
    struct Case {
        std::uint16_t style_bits;
        std::int16_t style;
        std::string top, middle, bottom;
    };
    const Case cases[] = {
        {win_border_style(BOX_DOUBLE), -1, "\xC9\xCD\xCD\xBB", "\xBA  \xBA", "\xC8\xCD\xCD\xBC"},
        {win_border_style(BOX_SINGLE), -1, "\xDA\xC4\xC4\xBF", "\xB3  \xB3", "\xC0\xC4\xC4\xD9"},
        {win_border_style(BOX_MIXED), -1, "\xD5\xCD\xCD\xB8", "\xB3  \xB3", "\xD4\xCD\xCD\xBE"},
        {win_border_style(BOX_DOUBLE), BOX_SINGLE, "\xDA\xC4\xC4\xBF", "\xB3  \xB3", "\xC0\xC4\xC4\xD9"},
        {win_border_style(3), -1, "\xC9\xCD\xCD\xBB", "\xBA  \xBA", "\xC8\xCD\xCD\xBC"},  // no row 3
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "bits " << c.style_bits << " style " << c.style);
        reset_everything();
        screen_open(1);
        std::int16_t h = win_create(2, 10, 5, 13, nullptr, WIN_BORDER | WIN_SHOWN | c.style_bits, 0, 0, 2, ' ');
        win_draw_border(h, c.style);
        EXPECT_EQ(image_text(2, 10, 4), c.top);
        EXPECT_EQ(image_text(3, 10, 4), c.middle);
        EXPECT_EQ(image_text(4, 10, 4), c.middle);
        EXPECT_EQ(image_text(5, 10, 4), c.bottom);
    }
}

// Every screen cell that differs from the patterned background, as (row, col) -> character.
std::map<std::pair<int, int>, std::uint8_t> changed_screen_cells() {
    // The map lets a test compare the whole screen at once: a missing cell and a stray one both
    // make it unequal. It holds characters without attributes, which therefore need a check of
    // their own.
    std::map<std::pair<int, int>, std::uint8_t> changed;
    for (int row = 0; row < SCREEN_ROWS; ++row)
        for (int col = 0; col < SCREEN_COLS; ++col)
            if (screen_cell(row, col) != background_cell(row, col)) changed[{row, col}] = screen_cell(row, col).ch;
    return changed;
}

// A box of one row becomes a horizontal line and one of a single column a vertical line, without
// corners. A single cell is both, and counts as horizontal. In the 3 by 3 box the cell 6,6 is
// missing from the expected map because the inside must stay as it was.
TEST_F(BorderTest, DrawBoxDrawsLinesAndBoxesOnTheScreenInScreenMode) {
    using Cells = std::map<std::pair<int, int>, std::uint8_t>;
    struct Case {
        std::int16_t top, left, bottom, right;
        Cells expected;
    };
    const Case cases[] = {
        {5, 5, 5, 5, {{{5, 5}, 0xC4}}},
        {5, 5, 5, 8, {{{5, 5}, 0xC4}, {{5, 6}, 0xC4}, {{5, 7}, 0xC4}, {{5, 8}, 0xC4}}},
        {5, 5, 7, 5, {{{5, 5}, 0xB3}, {{6, 5}, 0xB3}, {{7, 5}, 0xB3}}},
        {5, 5, 7, 7,
         {{{5, 5}, 0xDA}, {{5, 6}, 0xC4}, {{5, 7}, 0xBF}, {{6, 5}, 0xB3}, {{6, 7}, 0xB3},
          {{7, 5}, 0xC0}, {{7, 6}, 0xC4}, {{7, 7}, 0xD9}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.top << "," << c.left << " - " << c.bottom << "," << c.right);
        reset_everything();
        paint_patterned_screen();
        screen_open(1);
        EXPECT_EQ(draw_box(c.top, c.left, c.bottom, c.right, BOX_SINGLE, 0x4F), 0);
        EXPECT_EQ(changed_screen_cells(), c.expected);
        for (const auto& [at, ch] : c.expected) EXPECT_EQ(screen_cell(at.first, at.second).attr, 0x4F);
        EXPECT_EQ(cursor_follow, 1);
    }
}

TEST_F(BorderTest, DrawBoxAcrossTheScreenFramesOnlyItsEdges) {
    // Here attr_default stands for screen_text_attr, as the side cells below show; with a current
    // window it stands for that window's text attribute.
    EXPECT_EQ(draw_box(0, 0, 2, 79, BOX_SINGLE, attr_default), 0);
    std::string top(80, char(0xC4)), bottom(80, char(0xC4));
    top.front() = char(0xDA);
    top.back() = char(0xBF);
    bottom.front() = char(0xC0);
    bottom.back() = char(0xD9);
    EXPECT_EQ(screen_text(0), top);
    EXPECT_EQ(screen_text(2), bottom);
    EXPECT_EQ(screen_cell(1, 0), (Cell{0xB3, std::uint8_t(screen_text_attr)}));
    EXPECT_EQ(screen_cell(1, 79), (Cell{0xB3, std::uint8_t(screen_text_attr)}));
    // ASSERT stops at the first wrong column instead of reporting up to 78 of them.
    for (int col = 1; col < 79; ++col) ASSERT_EQ(screen_cell(1, col), background_cell(1, col));
    // The cursor is placed once, where the last character left it: past the end of row 2.
    EXPECT_EQ(pc.cursor_row, 3);
    EXPECT_EQ(pc.cursor_col, 0);
    EXPECT_EQ(ScreenImage, BackgroundImage);  // screen mode leaves the image alone
}

TEST_F(BorderTest, DrawBoxInWindowModeWritesTheCurrentWindowInItsTextAttribute) {
    std::int16_t h = win_create(3, 3, 10, 20, nullptr, WIN_SHOWN | WIN_BORDER, 0, 0, 4, '.');
    const WindowRecord& w = WindowTable[h];
    // draw_box gets no window handle: it draws in the window just created, and 0,0 is the top left
    // of that window's buffer.
    EXPECT_EQ(draw_box(0, 0, 2, 3, BOX_MIXED, attr_default), 0);
    auto buffer_text = [&](int row) {
        std::string text;
        // Five columns are read for a box four wide, so the last one shows that nothing was
        // written past its right side.
        for (int col = 0; col < 5; ++col) text += char(w.buffer[row * w.buf_cols + col].ch);
        return text;
    };
    EXPECT_EQ(buffer_text(0), "\xD5\xCD\xCD\xB8.");
    EXPECT_EQ(buffer_text(1), "\xB3..\xB3.");
    EXPECT_EQ(buffer_text(2), "\xD4\xCD\xCD\xBE.");
    EXPECT_EQ(w.buffer[0].attr, w.text_attr);
    // The window starts at 3,3 and its border takes one cell, so buffer row 2, column 0 appears at
    // screen row 3 + 1 + 2 = 6, column 3 + 1 = 4.
    EXPECT_EQ(image_text(6, 4, 4), "\xD4\xCD\xCD\xBE");  // shown through the window
    // Unlike in screen mode, image and screen stay equal.
    EXPECT_EQ(pc.video, ScreenImage);
}

// Unlike draw_box, outline_draw keeps its corners when the frame has no height or width. On one
// row the bottom corners replace the top ones; in one column the left-hand characters remain.
TEST_F(BorderTest, OutlineDrawWritesAThinFrameToTheScreenOnly) {
    struct Case {
        std::int16_t top, left, bottom, right;
        std::string top_row, side, bottom_row;
    };
    const Case cases[] = {
        {3, 10, 6, 14, "\xDA\xC4\xC4\xC4\xBF", "\xB3...\xB3", "\xC0\xC4\xC4\xC4\xD9"},
        {3, 10, 3, 14, "\xC0\xC4\xC4\xC4\xD9", "", ""},  // one row: the bottom row wins
        {3, 10, 5, 10, "\xDA", "\xB3", "\xC0"},          // one column
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.top << "," << c.left << " - " << c.bottom << "," << c.right);
        reset_everything();
        pc.video.fill(Cell{'.', 0x07});
        screen_open(1);
        outline_draw(c.top, c.left, c.bottom, c.right, 0x4E);
        int width = c.right - c.left + 1;
        EXPECT_EQ(screen_text(c.top, c.left, width), c.top_row);
        // A frame of one row has no sides, and the row after it must still hold the dots, as
        // checked below.
        if (c.bottom > c.top) {
            EXPECT_EQ(screen_text(c.top + 1, c.left, width), c.side);
            EXPECT_EQ(screen_text(c.bottom, c.left, width), c.bottom_row);
        }
        EXPECT_EQ(screen_cell(c.top, c.left).attr, 0x4E);
        EXPECT_EQ(screen_text(c.bottom + 1, c.left, width), std::string(std::size_t(width), '.'));
        EXPECT_EQ(ScreenImage, BackgroundImage);
    }
}

TEST_F(BorderTest, OutlineRestoreTakesBackOnlyTheOutlineFromTheImage) {
    outline_draw(3, 10, 8, 30, 0x4E);
    pc.video[std::size_t(5 * SCREEN_COLS + 20)] = Cell{'Z', 0x70};  // inside: not restored
    EXPECT_EQ(outline_restore(3, 10, 8, 30), 0);
    EXPECT_EQ(screen_cell(5, 20), (Cell{'Z', 0x70}));
    // The marked cell gets its image value back by hand, so that the comparison of the whole
    // screen speaks for the outline alone.
    pc.video[std::size_t(5 * SCREEN_COLS + 20)] = image_cell(5, 20);
    EXPECT_EQ(pc.video, ScreenImage);

    // The outline is drawn again because screen and image are equal by now: a rejected call that
    // copied cells all the same would otherwise leave no trace.
    outline_draw(3, 10, 8, 30, 0x4E);
    ScreenCells drawn = pc.video;
    // Swapped rows, swapped columns and negative edges are refused with -1, before a single cell
    // is copied.
    EXPECT_EQ(outline_restore(8, 10, 3, 30), -1);
    EXPECT_EQ(outline_restore(3, 30, 8, 10), -1);
    EXPECT_EQ(outline_restore(-1, 10, 8, 30), -1);
    EXPECT_EQ(outline_restore(3, -1, 8, 30), -1);
    EXPECT_EQ(pc.video, drawn);
}

}  // namespace
}  // namespace quorin::test
