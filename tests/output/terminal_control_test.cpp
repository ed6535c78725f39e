// SPDX-License-Identifier: MIT
#include <quorin/output/terminal_control.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include <quorin/output/char_path.h>
#include <quorin/output/cursor.h>
#include "output/output_fixture.h"

namespace quorin::test {
namespace {

using TerminalControlTest = OutputTest;

constexpr std::int16_t CR = 13, LF = 10, BS = 8, TAB = 9;
// The cursor keys have codes above 255, so they cannot collide with a character byte. A window
// without WIN_TERMINAL would store only their low byte.
constexpr std::int16_t UP = 328, LEFT = 331, RIGHT = 333, DOWN = 336;

void put_all(std::int16_t w, const std::vector<std::int16_t>& codes) {
    // A failed ASSERT leaves this helper only, so the calling test carries on with its own checks.
    for (std::int16_t c : codes) ASSERT_EQ(win_put_char(w, c, 0x1A), 0);
}

void put_text(std::int16_t w, const std::string& text) {
    // The step through unsigned char keeps a character above 127 positive where char is signed; a
    // direct conversion would give win_put_char a negative code.
    for (char c : text) win_put_char(w, std::int16_t(static_cast<unsigned char>(c)), 0x1A);
}

// Fills `text` up to a full row, since buffer_text returns all columns. The text must not be
// longer than `width`, because the subtraction is unsigned.
std::string pad(const std::string& text, std::size_t width = 20) {
    return text + std::string(width - text.size(), ' ');
}

TEST_F(TerminalControlTest, ControlCharactersAndCursorKeysMoveWithoutStoring) {
    struct Case {
        const char* name;
        std::uint16_t flags;
        Position from;
        std::int16_t code;
        Position to;
        // Cases that leave this out get 1, where a carriage return also goes to the next row; only
        // the second case sets 0.
        std::int16_t cr_newline = 1;
    };
    // The moves run through the buffer as one sequence of rows: backspace from (3, 0) ends at (2,
    // 19) and right from (3, 19) at (4, 0). Backspace only moves and erases nothing. On the last
    // row, carriage return and line feed go to row 0, or stay on row 9 when WIN_SCROLL moves the
    // contents up instead.
    const Case cases[] = {
        {"carriage return", 0, {3, 7}, CR, {4, 0}},
        {"carriage return without new line", 0, {3, 7}, CR, {3, 0}, 0},
        {"line feed keeps the column", 0, {3, 7}, LF, {4, 7}},
        {"backspace", 0, {3, 7}, BS, {3, 6}},
        {"up", 0, {3, 7}, UP, {2, 7}},
        {"left", 0, {3, 7}, LEFT, {3, 6}},
        {"right", 0, {3, 7}, RIGHT, {3, 8}},
        {"down", 0, {3, 7}, DOWN, {4, 7}},
        {"carriage return on the last row wraps to row 0", 0, {9, 7}, CR, {0, 0}},
        {"line feed on the last row wraps to row 0", 0, {9, 7}, LF, {0, 7}},
        {"carriage return on the last row scrolls", WIN_SCROLL, {9, 7}, CR, {9, 0}},
        {"line feed on the last row scrolls", WIN_SCROLL, {9, 7}, LF, {9, 7}},
        {"backspace at column 0 goes to the row above", 0, {3, 0}, BS, {2, 19}},
        {"up at row 0 goes to the last row", 0, {0, 4}, UP, {9, 4}},
        {"right at the row end goes to the next row", 0, {3, 19}, RIGHT, {4, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reset_everything();
        screen_open(1);
        cr_newline = c.cr_newline;
        std::int16_t w = open_window(WIN_TERMINAL | c.flags);
        fill_distinct(w);
        std::vector<Cell> before = buffer_cells(w);
        win_cursor_set(w, std::int16_t(c.from.row), std::int16_t(c.from.col));
        win_put_char(w, c.code, 0x1A);
        EXPECT_EQ(cursor_of(w), c.to);
        EXPECT_EQ(hardware_cursor(), c.to);
        // Both cases with WIN_SCROLL start on the last row, so exactly one scroll is expected: 180
        // cells move up a row and row 9 becomes blank.
        if (c.flags & WIN_SCROLL) {
            std::vector<Cell> after = buffer_cells(w);
            EXPECT_TRUE(std::equal(after.begin(), after.begin() + 180, before.begin() + 20));
            EXPECT_EQ(buffer_text(w, 9), pad(""));
            EXPECT_EQ(screen_text(9, 0, 20), pad(""));
        } else {
            // Comparing the whole buffer shows that the code was not stored as a character
            // anywhere.
            EXPECT_EQ(buffer_cells(w), before);
        }
    }
}

TEST_F(TerminalControlTest, TabGoesToTheNextStopOrBackToTheFirst) {
    // The buffer is 200 columns wide so that every default stop, up to column 152, lies inside a
    // row.
    std::int16_t w = open_window(WIN_TERMINAL, 10, 20, 10, 200);
    struct Case {
        int from, to;
    };
    // The stops are multiples of 8, so column 100 goes on to 104. Past the last stop, 152 = 8 *
    // 19, the tab returns to column 8 of the same row; the table's entry for column 0 is not a
    // target.
    const Case cases[] = {{0, 8}, {7, 8}, {8, 16}, {100, 104}, {151, 152}, {152, 8}, {190, 8}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "tab from column " << c.from);
        win_cursor_set(w, 4, std::int16_t(c.from));
        win_put_char(w, TAB, 0x1A);
        EXPECT_EQ(cursor_of(w), (Position{4, c.to}));
    }
}

TEST_F(TerminalControlTest, TabPastANarrowRowContinuesOnTheNextRow) {
    std::int16_t w = open_window(WIN_TERMINAL);
    win_cursor_set(w, 2, 17);
    // The next stop after column 17 is 24, which this row does not have. The tab leaves the column
    // as it is, and the following character resolves it to a real cell.
    win_put_char(w, TAB, 0x1A);
    // Column 24 of a 20-column row is column 4 of the row below.
    win_put_char(w, 'x', 0x1A);
    EXPECT_EQ(buffer_cell(w, 3, 4).ch, 'x');
    EXPECT_EQ(cursor_of(w), (Position{3, 5}));
}

TEST_F(TerminalControlTest, TabStopsFollowTheSettings) {
    std::int16_t w = open_window(WIN_TERMINAL);
    tab_count = 3;  // stops 8 and 16 only
    // With three entries in use, 0, 8 and 16, nothing lies beyond column 16, so the tab returns to
    // 8.
    win_cursor_set(w, 0, 16);
    win_put_char(w, TAB, 0x1A);
    EXPECT_EQ(cursor_of(w), (Position{0, 8}));
    tab_count = 400;  // a count past the table reads no further than the table
    // Starts at column 8, where the last tab ended, and finds 16, the next stop of the unchanged
    // table.
    win_put_char(w, TAB, 0x1A);
    EXPECT_EQ(cursor_of(w), (Position{0, 16}));
}

// Rows not named are blank; the character `ch` is written at `at` through win_put_char.
struct WrapCase {
    const char* name;
    std::uint16_t flags;
    // Copied into the record for every case; those without WIN_MARGINS leave it at 0.
    std::int16_t left_margin;
    // Row number to text, put in from column 0 before the character is written.
    std::map<int, std::string> rows;
    Position at;
    char ch;
    // Full 20-column rows, compared with both the buffer and the screen. Rows that are not listed
    // are not checked.
    std::map<int, std::string> expected;
    Position cursor;
};

TEST_F(TerminalControlTest, WordWrapMovesTheLastWord) {
    // In the first case the space is in column 4, and 's' in column 19 completes a word of 15
    // letters. The word moves to row 1, columns 0 to 14, which leaves the cursor at 15. Later
    // cells are pushed on by the same 15, so row 3 of the second case keeps A to E behind the word
    // and F to T pass to row 4. From the last row without scrolling, the word overwrites the start
    // of row 0 and pushes nothing. With margin 2 a word of 13 letters takes columns 2 to 14.
    const WrapCase cases[] = {
        {"word moves to the next row",
         0,
         0,
         {{0, "abcd efghijklmnopqr"}},
         {0, 19},
         's',
         {{0, pad("abcd")}, {1, pad("efghijklmnopqrs")}},
         {1, 15}},
        {"the rows after the word follow it",
         0,
         0,
         {{2, "abcd efghijklmnopqr"}, {3, "ABCDEFGHIJKLMNOPQRST"}},
         {2, 19},
         's',
         {{1, pad("")}, {2, pad("abcd")}, {3, "efghijklmnopqrsABCDE"}, {4, pad("FGHIJKLMNOPQRST")}},
         {3, 15}},
        {"a row without a space goes on at the next row",
         0,
         0,
         {{0, "abcdefghijklmnopqrs"}},
         {0, 19},
         't',
         {{0, "abcdefghijklmnopqrst"}, {1, pad("")}},
         {1, 0}},
        {"a space at the row end moves nothing",
         0,
         0,
         {{0, "abcd efghijklmnopqr"}},
         {0, 19},
         ' ',
         {{0, pad("abcd efghijklmnopqr")}, {1, pad("")}},
         {1, 0}},
        {"last row with scrolling",
         WIN_SCROLL,
         0,
         {{0, "first row"}, {1, "second row"}, {9, "abcd efghijklmnopqr"}},
         {9, 19},
         's',
         {{0, pad("second row")}, {8, pad("abcd")}, {9, pad("efghijklmnopqrs")}},
         {9, 15}},
        {"last row without scrolling: the word goes to the start of row 0",
         0,
         0,
         {{0, "XXXXXXXXXXXXXXXXXXXX"}, {1, "YYYY"}, {9, "abcd efghijklmnopqr"}},
         {9, 19},
         's',
         {{0, "efghijklmnopqrsXXXXX"}, {1, pad("YYYY")}, {9, pad("abcd")}},
         {0, 15}},
        {"left margin",
         WIN_MARGINS,
         2,
         {{0, "..abcd efghijklmnop"}},
         {0, 19},
         'q',
         {{0, pad("..abcd")}, {1, pad("  efghijklmnopq")}},
         {1, 15}},
        {"left margin, last row without scrolling",
         WIN_MARGINS,
         2,
         {{0, "XXXXXXXXXXXXXXXXXXXX"}, {9, "..abcd efghijklmnop"}},
         {9, 19},
         'q',
         {{0, "XXefghijklmnopqXXXXX"}, {9, pad("..abcd")}},
         {0, 15}},
    };
    for (const WrapCase& c : cases) {
        SCOPED_TRACE(c.name);
        reset_everything();
        screen_open(1);
        std::int16_t w = open_window(WIN_WRAP | c.flags);
        record(w).left_margin = c.left_margin;
        // Written straight into the buffer, because text sent through win_put_char could already
        // wrap during the setup.
        for (const auto& [row, text] : c.rows) put_row(w, row, text);
        // Draws the prepared rows first, so that the screen comparison also holds for rows the
        // wrap itself has no reason to redraw.
        show_buffer(w);
        win_cursor_set(w, std::int16_t(c.at.row), std::int16_t(c.at.col));
        // This one character, in the last column of its row, is what sets off the wrap.
        win_put_char(w, c.ch, 0x1A);
        for (const auto& [row, text] : c.expected) {
            SCOPED_TRACE(testing::Message() << "row " << row);
            EXPECT_EQ(buffer_text(w, row), text);
            EXPECT_EQ(screen_text(row, 0, 20), text);
        }
        EXPECT_EQ(cursor_of(w), c.cursor);
    }
}

TEST_F(TerminalControlTest, WordWrapCarriesTheRestOfTheBufferAndKeepsItsLastCell) {
    std::int16_t w = open_window(WIN_WRAP);
    fill_distinct(w);
    // Replaces the characters of columns 0 to 18 only; the attributes from fill_distinct stay, as
    // do all the other rows.
    put_row(w, 0, "abcd efghijklmnopqr");
    std::vector<Cell> before = buffer_cells(w);
    win_cursor_set(w, 0, 19);
    win_put_char(w, 's', 0x1A);
    // The copy was taken before 's' was written, so it is brought up to date to describe the
    // buffer as the wrap finds it.
    before[19] = Cell{'s', 0x1A};
    std::vector<Cell> after = buffer_cells(w);
    // Cells 4 (the space) to 183 moved 15 on; cell 199 was left as it was.
    for (int i = 19; i < 199; ++i) ASSERT_EQ(after[std::size_t(i)], before[std::size_t(i - 15)]) << "cell " << i;
    EXPECT_EQ(after[199], before[199]);
    // Row 0 keeps its attributes; the characters after the space are blanks.
    for (int col = 5; col < 19; ++col) EXPECT_EQ(after[std::size_t(col)], (Cell{' ', before[std::size_t(col)].attr}));
}

TEST_F(TerminalControlTest, WordWrapStaysInsideSmallBuffers) {
    // Long and short words through every combination of the flags that move cells, in
    // buffers down to a single row: the cursor never leaves the buffer and no cell ever holds
    // anything but the text's own characters or the fill.
    const std::string text = "aa bbbbbbb c dddddddddddddddddddddddd e ff gggg hhhhhhhhh i jjjjjj";
    struct Size {
        int rows, cols;
    };
    // In the 1 x 1 buffer each character is in the first and the last column, and on the first and
    // the last row, at once.
    const Size sizes[] = {{1, 20}, {2, 5}, {3, 7}, {1, 1}, {4, 20}};
    const std::uint16_t flag_sets[] = {WIN_WRAP,
                                       WIN_WRAP | WIN_SCROLL,
                                       WIN_WRAP | WIN_INSERT,
                                       WIN_WRAP | WIN_INSERT | WIN_SCROLL,
                                       WIN_WRAP | WIN_MARGINS,
                                       WIN_WRAP | WIN_TERMINAL | WIN_INSERT | WIN_SCROLL};
    for (const Size& size : sizes)
        for (std::uint16_t flags : flag_sets) {
            SCOPED_TRACE(testing::Message() << size.rows << " x " << size.cols << " flags " << flags);
            reset_everything();
            screen_open(1);
            std::int16_t w = open_window(flags, size.rows, size.cols);
            // A third of the width keeps the margin inside the row: 20 columns give 6, 7 give 2,
            // and a single column gives 0.
            if (flags & WIN_MARGINS) record(w).left_margin = std::int16_t(size.cols / 3);
            // The carriage return between the two passes is a control code in the terminal window
            // and an ordinary stored character in the others, which is why the check of the cells
            // accepts '\r'.
            for (char ch : text + "\r" + text) {
                win_put_char(w, std::int16_t(ch), 0x1A);
                const WindowRecord& r = record(w);
                // Checked after each character, so that a failure names the one that moved the
                // cursor out of the buffer.
                ASSERT_TRUE(r.cur_row >= 0 && r.cur_row < r.buf_rows && r.cur_col >= 0 && r.cur_col < r.buf_cols)
                    << "cursor (" << r.cur_row << ", " << r.cur_col << ") after '" << ch << "'";
            }
            // A cell taken from outside the buffer would most likely hold some other value, so the
            // contents are checked as well as the cursor.
            for (const Cell& cell : buffer_cells(w))
                ASSERT_TRUE(cell.ch == ' ' || text.find(char(cell.ch)) != std::string::npos || cell.ch == '\r')
                    << int(cell.ch);
        }
}

TEST_F(TerminalControlTest, WordWrapInAOneRowBuffer) {
    struct Case {
        const char* name;
        std::uint16_t flags;
        std::string expected;
    };
    // Both cases end with the same row, but for different reasons. Without scrolling the row after
    // the last is row 0, the same row, and the word replaces its start. With scrolling the old row
    // moves out and the word goes into the blank one. "abcd" is lost either way.
    const Case cases[] = {
        {"without scrolling the word starts the row again", WIN_WRAP, pad("efghijklmnopqrs")},
        {"with scrolling the word starts the fresh row", WIN_WRAP | WIN_SCROLL, pad("efghijklmnopqrs")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reset_everything();
        screen_open(1);
        std::int16_t w = open_window(c.flags, 1, 20);
        put_row(w, 0, "abcd efghijklmnopqr");
        win_cursor_set(w, 0, 19);
        win_put_char(w, 's', 0x1A);
        EXPECT_EQ(buffer_text(w, 0), c.expected);
        EXPECT_EQ(cursor_of(w), (Position{0, 15}));
    }
}

TEST_F(TerminalControlTest, InsertModeCarriageReturnOpensALine) {
    struct Case {
        const char* name;
        std::uint16_t flags;
        Position from;
        Position to;
        // The expected buffer as the cell each position takes from the old buffer (-1: blank
        // in fill_attr).
        int (*source)(int i);
    };
    // Cursor (2, 5) is cell 45. The rest of that row, cells 45 to 59, becomes blank, and the old
    // cell 45 moves to cell 60, the start of row 3. Everything after it moves 15 on and the last
    // 15 cells drop out. With scrolling, the cursor's cell 185 first becomes 165; its 15 cells
    // then open row 9 as cells 180 to 194, and the last five are blank. On the last row without
    // scrolling no cell moves.
    const Case cases[] = {
        {"in the middle", 0, {2, 5}, {3, 0},
         [](int i) { return i < 45 ? i : i < 60 ? -1 : i - 15; }},
        {"on the last row with scrolling", WIN_SCROLL, {9, 5}, {9, 0},
         // After the scroll the cursor stands at (8, 5); old row r is row r - 1.
         [](int i) { return i < 165 ? i + 20 : i < 180 ? -1 : i < 195 ? i + 5 : -1; }},
        {"on the last row without scrolling", 0, {9, 5}, {0, 0}, [](int i) { return i; }},
        {"at the start of a row", 0, {4, 0}, {5, 0},
         [](int i) { return i < 80 ? i : i < 100 ? -1 : i - 20; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reset_everything();
        screen_open(1);
        std::int16_t w = open_window(WIN_TERMINAL | WIN_INSERT | c.flags);
        fill_distinct(w);
        std::vector<Cell> before = buffer_cells(w);
        win_cursor_set(w, std::int16_t(c.from.row), std::int16_t(c.from.col));
        win_put_char(w, CR, 0x1A);
        std::vector<Cell> after = buffer_cells(w);
        Cell blank{' ', std::uint8_t(record(w).fill_attr)};
        for (int i = 0; i < 200; ++i) {
            int from = c.source(i);
            // Moved cells keep their attributes, while opened cells take fill_attr and not the
            // 0x1A passed with the carriage return.
            Cell expected = from < 0 ? blank : before[std::size_t(from)];
            ASSERT_EQ(after[std::size_t(i)], expected) << "cell " << i;
        }
        EXPECT_EQ(cursor_of(w), c.to);
        // Output must not stay held after the call, or later writes would reach ScreenImage but
        // not the screen.
        EXPECT_EQ(hold_screen, 0);
        // The comparison covers every row, because the shift changes all rows from the cursor
        // down.
        for (int row = 0; row < 10; ++row) EXPECT_EQ(screen_text(row, 0, 20), buffer_text(w, row));
    }
}

TEST_F(TerminalControlTest, InsertModeCarriageReturnInAOneRowBuffer) {
    struct Case {
        const char* name;
        std::uint16_t flags;
        std::string expected;
    };
    // The cursor stands on the space in column 5. With scrolling, that space and "world" move to
    // the start of the fresh row and "hello" leaves the buffer. Without it the row stays whole and
    // only the cursor returns to column 0.
    const Case cases[] = {
        {"with scrolling the rest of the row begins the fresh row", WIN_SCROLL, pad(" world")},
        {"without scrolling nothing is opened", 0, pad("hello world")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reset_everything();
        screen_open(1);
        std::int16_t w = open_window(WIN_TERMINAL | WIN_INSERT | c.flags, 1, 20);
        put_row(w, 0, "hello world");
        win_cursor_set(w, 0, 5);
        win_put_char(w, CR, 0x1A);
        EXPECT_EQ(buffer_text(w, 0), c.expected);
        EXPECT_EQ(screen_text(0, 0, 20), c.expected);
        EXPECT_EQ(cursor_of(w), (Position{0, 0}));
    }
}

TEST_F(TerminalControlTest, InsertModeStoresByShiftingAfterAnOpenedLine) {
    std::int16_t w = open_window(WIN_TERMINAL | WIN_INSERT);
    put_text(w, "one two");
    // Puts the cursor on the space, so the carriage return takes " two" along to the next row.
    win_cursor_set(w, 0, 3);
    put_text(w, "\r!");
    EXPECT_EQ(buffer_text(w, 0), pad("one"));
    // The '!' is inserted at the start of the opened row and pushes " two" one column to the right
    // instead of overwriting its space.
    EXPECT_EQ(buffer_text(w, 1), pad("! two"));
    EXPECT_EQ(cursor_of(w), (Position{1, 1}));
}

TEST_F(TerminalControlTest, ParagraphModeRunsLinesTogether) {
    struct Case {
        const char* name;
        std::vector<std::int16_t> codes;
        // Given without trailing blanks; pad fills them up to the row width for the comparison.
        std::vector<std::string> rows;
        Position cursor;
    };
    // The first line feed is written as a space, which is why "ab " keeps one, and the next code
    // decides what it meant. A second line feed goes on to (2, 1), so "cd" starts in column 1. A
    // space or a control character first moves to the next row: the tab then goes to column 8 and
    // 'c' leaves the cursor at 9. 0xE2 without its top bit is 0x62, the letter 'b'.
    const Case cases[] = {
        {"a single line feed is a space", {'a', 'b', LF, 'c', 'd'}, {"ab cd"}, {0, 5}},
        {"two line feeds end the paragraph", {'a', 'b', LF, LF, 'c', 'd'}, {"ab ", "", " cd"}, {2, 3}},
        {"a line feed and a space end the line", {'a', 'b', LF, ' ', 'c'}, {"ab ", " c"}, {1, 2}},
        {"a line feed before a control character ends the line", {'a', 'b', LF, TAB, 'c'},
         {"ab ", "        c"}, {1, 9}},
        {"characters keep their low 7 bits", {'a', 0xE2, 'c'}, {"abc"}, {0, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reset_everything();
        screen_open(1);
        paragraph_mode = 1;
        std::int16_t w = open_window(WIN_TERMINAL);
        put_all(w, c.codes);
        for (std::size_t row = 0; row < c.rows.size(); ++row) {
            SCOPED_TRACE(testing::Message() << "row " << row);
            EXPECT_EQ(buffer_text(w, int(row)), pad(c.rows[row]));
            EXPECT_EQ(screen_text(int(row), 0, 20), pad(c.rows[row]));
        }
        EXPECT_EQ(cursor_of(w), c.cursor);
        // Each case ends with an ordinary character, which settles any line feed still waiting.
        EXPECT_EQ(lf_pending, 0);
    }
}

TEST_F(TerminalControlTest, ParagraphModeLeavesALineFeedPendingUntilTheNextCharacter) {
    paragraph_mode = 1;
    std::int16_t w = open_window(WIN_TERMINAL);
    put_all(w, {'a', LF});
    EXPECT_EQ(lf_pending, 1);
    // The pending line feed has already stored its space, so the cursor stands behind 'a' and the
    // space.
    EXPECT_EQ(cursor_of(w), (Position{0, 2}));
    put_all(w, {LF});
    EXPECT_EQ(lf_pending, 0);
    // The second line feed settles the first one and leaves row 1 empty as the gap between the
    // paragraphs.
    EXPECT_EQ(cursor_of(w), (Position{2, 1}));
}

TEST_F(TerminalControlTest, ResetRestoresTheSettings) {
    tab_count = 2;
    // One entry is changed as well as the count, so a reset that restored only tab_count would not
    // pass.
    tab_stops[3] = 99;
    cr_newline = 0;
    paragraph_mode = 1;
    lf_pending = 1;
    terminal_control_reset();
    EXPECT_EQ(tab_count, 20);
    // Entry i is column 8 * i, starting with column 0; the whole table is compared, not only the
    // changed entry.
    for (int i = 0; i < TAB_STOP_COUNT; ++i) EXPECT_EQ(tab_stops[i], 8 * i);
    EXPECT_EQ(cr_newline, 1);
    EXPECT_EQ(paragraph_mode, 0);
    EXPECT_EQ(lf_pending, 0);
}

}  // namespace
}  // namespace quorin::test
