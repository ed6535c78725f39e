// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include <quorin/console/colours.h>
#include <quorin/output/char_path.h>
#include <quorin/output/cursor.h>
#include <quorin/window/border.h>
#include <quorin/window/effects.h>
#include "window/window_fixture.h"

namespace quorin::test {
namespace {

using WindowTableTest = WindowTest;

// WIN_SHOWN puts a new window on the stack and on the screen. WIN_BORDER takes one cell on every
// side, so the inner area is two rows and two columns smaller than the corners span.
constexpr std::uint16_t SHOWN_BORDERED = WIN_SHOWN | WIN_BORDER;

// Creates a window without a title. The buffer size is passed as 0 by 0, which win_create raises
// to the inner size, and scheme -1 lets the handle choose the colours. Tests that compare
// overlapping windows pass their own fill, so that a single cell tells which window is on top.
std::int16_t create_at(std::int16_t top, std::int16_t left, std::int16_t bottom, std::int16_t right,
                       std::uint16_t flags = SHOWN_BORDERED, std::int16_t scheme = -1,
                       std::int16_t fill = ' ') {
    return win_create(top, left, bottom, right, nullptr, flags, 0, 0, scheme, fill);
}

// WIN_SHOWN is not among the flags here, so the window gets a slot, a buffer and the current
// handle but no place on the stack. The first window opened also takes a new copy of the screen as
// background.
TEST_F(WindowTableTest, FirstWindowCapturesTheScreenAndStartsOpenButNotDisplayed) {
    pc.video[5] = Cell{'Q', 0x4E};  // changed after screen_open: only a fresh capture sees it
    std::int16_t h = win_create(3, 0, 21, 79, nullptr, 0x3022, 0, 0, 0, ' ');
    ASSERT_EQ(h, 1);
    EXPECT_EQ(BackgroundImage[5], (Cell{'Q', 0x4E}));
    EXPECT_EQ(BackgroundImage, pc.video);

    const WindowRecord& w = WindowTable[1];
    // win_create adds WIN_OPEN itself and stores the caller's other bits unchanged, so the border
    // style and the effect can be read back from the same word.
    EXPECT_EQ(w.flags, 0x3022 | WIN_OPEN);
    EXPECT_EQ(w.flags & WIN_BORDER_STYLE, win_border_style(BOX_SINGLE));
    EXPECT_EQ(w.flags & WIN_EFFECT, EFFECT_EXPLODE);
    // Corners are inclusive: rows 3 to 21 are 19, less 2 for the border gives 17. Columns 0 to 79
    // are 80, less 2 gives 78.
    EXPECT_EQ(w.buf_rows, 17);
    EXPECT_EQ(w.buf_cols, 78);
    EXPECT_EQ(w.left_margin, 0);
    // Margins are buffer columns counted from 0, so the right one starts at buf_cols - 1.
    EXPECT_EQ(w.right_margin, 77);
    const ColourScheme& s = colour_scheme_table[0];
    EXPECT_EQ(w.border_attr, s.border);
    EXPECT_EQ(w.text_attr, s.text);
    EXPECT_EQ(w.field_attr, s.field);
    EXPECT_EQ(w.edit_attr, s.edit);
    EXPECT_EQ(w.title_attr, s.title);
    // The buffer is one block of 17 * 78 cells, row after row, and it is filled even though the
    // window is not displayed yet.
    for (int i = 0; i < 17 * 78; ++i)
        ASSERT_EQ(w.buffer[i], (Cell{' ', std::uint8_t(s.fill)})) << "cell " << i;
    // Creating a window makes it current whether or not it is displayed; stack_count stays 0
    // because the stack takes in a window when it is first shown.
    EXPECT_EQ(current_window, 1);
    EXPECT_EQ(open_count, 1);
    EXPECT_EQ(stack_count, 0);
    EXPECT_EQ(ScreenImage, BackgroundImage);  // nothing composed for a window not displayed
}

// Corners are inclusive and must lie within rows 0-24 and columns 0-79. With a border at least one
// inner cell has to remain, so bottom and right must each be 2 or more beyond top and left.
TEST_F(WindowTableTest, CornersAreCheckedAgainstTheScreenAndTheBorder) {
    struct Case {
        std::int16_t top, left, bottom, right;
        std::uint16_t flags;
        bool accepted;
    };
    const Case cases[] = {
        {5, 5, 6, 20, WIN_BORDER, false},   // a border needs two rows
        {5, 5, 7, 20, WIN_BORDER, true},    // one inner row
        {5, 5, 10, 6, WIN_BORDER, false},
        {5, 5, 10, 7, WIN_BORDER, true},
        {5, 5, 5, 5, 0, true},              // a single cell without border
        {5, 5, 4, 9, 0, false},
        {0, 0, 24, 79, WIN_BORDER, true},
        {0, 0, 24, 80, 0, false},
        {0, 0, 25, 79, 0, false},
        {-1, 0, 10, 10, 0, false},
        {0, -1, 10, 10, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.top << "," << c.left << " - " << c.bottom << "," << c.right
                                        << " flags " << c.flags);
        // Starting again for each case keeps slot 1 the lowest free one, so an accepted window has
        // handle 1 whatever the earlier cases did.
        reset_everything();
        screen_open(1);
        // WIN_SHOWN is added to every case so that an accepted window also shows up in
        // stack_count, and a refused one can be seen to have left the stack alone.
        std::int16_t h = create_at(c.top, c.left, c.bottom, c.right, c.flags | WIN_SHOWN);
        EXPECT_EQ(h, c.accepted ? 1 : -1);
        EXPECT_EQ(open_count, c.accepted ? 1 : 0);
        EXPECT_EQ(stack_count, c.accepted ? 1 : 0);
        if (!c.accepted) {
            EXPECT_FALSE(WindowTable[1].flags & WIN_OPEN);
        }
    }
}

// A new window takes the lowest free slot of 1-50, so a handle kept after win_close may later name
// a different window.
TEST_F(WindowTableTest, HandlesAreReusedLowestFirstAndAFullTableRefuses) {
    ASSERT_EQ(create_at(0, 0, 4, 10), 1);
    ASSERT_EQ(create_at(1, 1, 5, 11), 2);
    ASSERT_EQ(create_at(2, 2, 6, 12), 3);
    ASSERT_EQ(win_close(2), 0);
    EXPECT_EQ(create_at(3, 3, 7, 13), 2);

    // Handles 1 to 3 are in use again, so 47 more windows fill the table. One borderless cell each
    // is the smallest size accepted, and without WIN_SHOWN they stay off the stack.
    for (int i = 4; i <= 50; ++i) ASSERT_EQ(create_at(0, 0, 0, 0, 0), i);
    EXPECT_EQ(open_count, 50);
    EXPECT_EQ(create_at(0, 0, 0, 0, 0), -1);
    EXPECT_EQ(open_count, 50);
    // A slot freed in the middle of a full table is found again, and closing works on a window
    // that was never displayed.
    ASSERT_EQ(win_close(17), 0);
    EXPECT_EQ(create_at(0, 0, 0, 0, 0), 17);
}

// Scheme -1 derives the colours from the handle, while 0 to 9 pick an entry directly. Handle 12
// gets entry 2, the remainder of 12 divided by 10, so handles beyond the table still find a
// scheme.
TEST_F(WindowTableTest, SchemeComesFromTheHandleOrTheCallerAndOthersAreRefused) {
    // Eleven windows are opened first so that the next handle is 12, too large to be used as a
    // scheme index as it stands.
    for (int i = 1; i <= 11; ++i) ASSERT_EQ(create_at(0, 0, 0, 0, 0), i);
    ASSERT_EQ(create_at(0, 0, 0, 0, 0, -1), 12);
    EXPECT_EQ(WindowTable[12].border_attr, colour_scheme_table[2].border);
    EXPECT_EQ(WindowTable[12].fill_attr, colour_scheme_table[2].fill);
    EXPECT_EQ(WindowTable[12].title_attr, colour_scheme_table[2].title);

    ASSERT_EQ(create_at(0, 0, 0, 0, 0, 9), 13);
    EXPECT_EQ(WindowTable[13].edit_attr, colour_scheme_table[9].edit);
    for (std::int16_t scheme : {std::int16_t(10), std::int16_t(-2), std::int16_t(300)}) {
        SCOPED_TRACE(scheme);
        EXPECT_EQ(create_at(0, 0, 0, 0, 0, scheme), -1);
        // Slot 14 is the next free one; a refused scheme must not leave it marked open, or the
        // handle would be lost to later windows.
        EXPECT_FALSE(WindowTable[14].flags & WIN_OPEN);
    }
    EXPECT_EQ(open_count, 13);
}

// The requested buffer size is a minimum wish: each dimension becomes the larger of the request
// and the inner size, so every inner cell has a buffer cell behind it.
TEST_F(WindowTableTest, BuffersAreRaisedToTheInnerSizeAndLargerOnesKept) {
    // Inner size is 12 - 2 = 10 rows by 22 - 2 = 20 columns, so the request for 5 by 3 is raised
    // to 10 by 20.
    std::int16_t small = win_create(0, 0, 11, 21, nullptr, WIN_BORDER, 5, 3, 0, ' ');
    EXPECT_EQ(WindowTable[small].buf_rows, 10);
    EXPECT_EQ(WindowTable[small].buf_cols, 20);
    std::int16_t large = win_create(0, 0, 11, 21, nullptr, WIN_BORDER, 40, 120, 0, ' ');
    EXPECT_EQ(WindowTable[large].buf_rows, 40);
    EXPECT_EQ(WindowTable[large].buf_cols, 120);
    // The margin follows the buffer's width of 120, not the 20 columns visible at once.
    EXPECT_EQ(WindowTable[large].right_margin, 119);
    // Zero and negative requests are raised in the same way, and without a border the inner size
    // is the full 12 by 22.
    std::int16_t unbordered = win_create(0, 0, 11, 21, nullptr, 0, -4, 0, 0, ' ');
    EXPECT_EQ(WindowTable[unbordered].buf_rows, 12);
    EXPECT_EQ(WindowTable[unbordered].buf_cols, 22);
}

TEST_F(WindowTableTest, ShortFormsUseTheHandleSchemeASpaceFillAndTheDefaultFlags) {
    // The fill is passed as a 16-bit value but stored in one byte: 0x141 & 0xFF is 0x41, the
    // letter 'A'.
    std::int16_t a = win_create(0, 0, 4, 9, nullptr, 0, 0, 0, 0, 0x141);  // low byte kept: 'A'
    EXPECT_EQ(WindowTable[a].fill_char, 'A');
    EXPECT_EQ(WindowTable[a].buffer[0].ch, 'A');
    // Only the buffer size can be chosen in this form. Handle 2 brings scheme 2, and the 30
    // columns asked for exceed the inner 10, so they are kept.
    std::int16_t b = win_create_sized(0, 0, 4, 9, "t", WIN_SCROLL, 0, 30);
    ASSERT_EQ(b, 2);
    EXPECT_EQ(WindowTable[b].fill_char, ' ');
    EXPECT_EQ(WindowTable[b].fill_attr, colour_scheme_table[2].fill);
    EXPECT_EQ(WindowTable[b].flags, WIN_SCROLL | WIN_OPEN);
    EXPECT_EQ(WindowTable[b].buf_cols, 30);
    // win_create_default reads its flags from this global at the call, so it has to be set
    // beforehand.
    default_win_flags = WIN_BORDER | WIN_SHOWN;
    std::int16_t c = win_create_default(2, 2, 8, 20, "Title");
    ASSERT_EQ(c, 3);
    EXPECT_EQ(WindowTable[c].flags, WIN_BORDER | WIN_SHOWN | WIN_OPEN);
    EXPECT_EQ(WindowTable[c].border_attr, colour_scheme_table[3].border);
    // Rows 2 to 8 are 7, less the border 5; columns 2 to 20 are 19, less the border 17.
    EXPECT_EQ(WindowTable[c].buf_rows, 5);
    EXPECT_EQ(WindowTable[c].buf_cols, 17);
    EXPECT_STREQ(WindowTable[c].title, "Title");
}

// WIN_OPEN belongs to the layer: win_create sets it and win_setup leaves it clear, whatever the
// caller passes. Otherwise a slot could count as open without having gone through win_open.
TEST_F(WindowTableTest, CallersCopyOfTheOpenBitIsIgnored) {
    std::int16_t h = create_at(2, 2, 8, 20, SHOWN_BORDERED | WIN_OPEN);
    ASSERT_EQ(h, 1);
    EXPECT_EQ(stack_count, 1);
    EXPECT_EQ(open_count, 1);
    // Setup and opening are separate steps: win_setup fills the slot, win_open puts it in use.
    // Opening twice fails, and so does setting up a slot that is already open.
    ASSERT_EQ(win_setup(5, WIN_OPEN | WIN_BORDER, 0, 0, 4, 4, ' ', 7, 7, 7, 7, 7, 7, nullptr, 0, 0), 0);
    EXPECT_FALSE(WindowTable[5].flags & WIN_OPEN);
    EXPECT_EQ(win_open(5), 0);
    EXPECT_EQ(win_open(5), -1);
    EXPECT_EQ(win_setup(5, 0, 0, 0, 4, 4, ' ', 7, 7, 7, 7, 7, 7, nullptr, 0, 0), -1);
}

// What a refused operation must leave as it was: every slot, the counts, the images, the screen.
struct TableState {
    std::vector<std::uint16_t> flags;
    // Buffers are compared by address, which reveals one that was freed, replaced or newly
    // allocated, but not a change to the cells inside it.
    std::vector<const Cell*> buffers;
    std::int16_t current, opened, stacked;
    ScreenCells image, video;
    int cursor_row, cursor_col;
    // The defaulted comparison covers every field, so a field added here is compared without
    // further work once table_state fills it.
    friend bool operator==(const TableState&, const TableState&) = default;
};

// The layer started again, as the fixture starts it, for each case of a table.
void start_afresh() {
    reset_everything();
    paint_patterned_screen();
    screen_open(1);
}

// The initialisers go by position, so they must keep the order of the fields in TableState. The
// two vectors start empty and get one entry per slot, the base window included; the screen
// contents are copied, so later output does not alter the snapshot.
TableState table_state() {
    TableState s{{}, {}, current_window, open_count, stack_count, ScreenImage, pc.video,
                 pc.cursor_row, pc.cursor_col};
    for (const WindowRecord& w : WindowTable) {
        s.flags.push_back(w.flags);
        s.buffers.push_back(w.buffer);
    }
    return s;
}

// A slot opens only once win_setup has filled it: never one closed since (its buffer freed),
// one never used (no buffer at all), the base window or one outside the table.
TEST_F(WindowTableTest, OpenRefusesSlotsThatWereNotSetUpAndChangesNothing) {
    struct Case {
        const char* what;
        std::int16_t handle;
    };
    const Case cases[] = {
        {"closed since it was created", 1}, {"never used", 5}, {"the base window", 0},
        {"already open", 2},  {"below the table", -1}, {"above the table", WINDOW_COUNT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        start_afresh();
        ASSERT_EQ(win_create(0, 0, 9, 19, nullptr, 12, 0, 0, 3, ' '), 1);
        ASSERT_EQ(create_at(12, 40, 16, 60, SHOWN_BORDERED | WIN_CURSOR), 2);
        ASSERT_EQ(win_close(1), 0);
        // Taken after the close, so slot 1 is recorded as closed and window 2, created last, as
        // current.
        const TableState before = table_state();
        EXPECT_EQ(win_open(c.handle), -1);
        EXPECT_TRUE(table_state() == before);
        // Output in window mode still reaches the window that was current.
        write_at(0, 0, "ok");
        // Window 2 has a border at row 12, column 40, yet the text lands in buffer cell 0:
        // write_at counts from the window's inner corner. A refused open that had changed
        // current_window would send it elsewhere.
        EXPECT_EQ(WindowTable[2].buffer[0].ch, 'o');
    }
    // Set up again, the closed slot opens.
    ASSERT_EQ(win_setup(1, WIN_SHOWN, 0, 0, 4, 9, ' ', 7, 7, 7, 7, 7, 7, nullptr, 0, 0), 0);
    // Opening makes the window current, taking over from window 2.
    EXPECT_EQ(win_open(1), 0);
    EXPECT_EQ(current_window, 1);
}

// win_setup fills only slots 1-50, with corners win_create would take: a window with no inner
// cell would get a buffer without cells (a division by zero at the first character written)
// and a border that no hide or close takes off the screen again.
TEST_F(WindowTableTest, SetupRefusesTheBaseWindowHandlesOutsideTheTableAndUnusableCorners) {
    struct Case {
        const char* what;
        std::int16_t handle, top, left, bottom, right;
        std::uint16_t flags;
    };
    const Case cases[] = {
        {"the base window", 0, 2, 2, 6, 6, WIN_SHOWN},
        {"below the table", -1, 2, 2, 6, 6, WIN_SHOWN},
        {"above the table", WINDOW_COUNT, 2, 2, 6, 6, WIN_SHOWN},
        {"bottom above top", 5, 3, 3, 1, 9, 0},
        {"right left of left", 5, 3, 3, 9, 1, 0},
        {"no inner row inside the border", 5, 3, 3, 4, 9, WIN_BORDER},
        {"off the bottom", 5, 20, 3, 25, 9, 0},
        {"off the right", 5, 3, 70, 9, 80, 0},
        {"above the top", 5, -1, 3, 9, 9, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        start_afresh();
        const TableState before = table_state();
        // table_state records neither corners, fill nor buffer size, so the base window is copied
        // separately. Setup with handle 0 would otherwise change its bottom from 24 to 6
        // unnoticed.
        const WindowRecord base = WindowTable[0];
        // The fill '*' and the attributes 1 to 6 differ from one another, so values that do get
        // through are easy to recognise.
        EXPECT_EQ(win_setup(c.handle, c.flags, c.top, c.left, c.bottom, c.right, '*', 1, 2, 3, 4, 5,
                            6, "t", 0, 0),
                  -1);
        EXPECT_TRUE(table_state() == before);
        EXPECT_EQ(WindowTable[0].bottom, base.bottom);
        EXPECT_EQ(WindowTable[0].fill_char, base.fill_char);
        EXPECT_EQ(WindowTable[0].buf_rows, base.buf_rows);
        // Nothing to open either.
        EXPECT_EQ(win_open(c.handle), -1);
    }
    // The smallest window that is accepted: one cell, no border.
    ASSERT_EQ(win_setup(5, WIN_SHOWN, 3, 3, 3, 3, '*', 1, 2, 3, 4, 5, 6, nullptr, 0, 0), 0);
    ASSERT_EQ(win_open(5), 0);
    EXPECT_EQ(win_put_char(5, 'Z', 7), 0);
    // Without a border the only inner cell is the corner itself, so the first character appears at
    // row 3, column 3.
    EXPECT_EQ(screen_cell(3, 3), (Cell{'Z', 7}));
}

// The four screen attributes are set before win_create_base because it copies them into slot 0.
// Different values show that each field is taken from its own variable; border and title have no
// source and stay 0.
TEST_F(WindowTableTest, BaseWindowCoversTheScreenWithTheScreenAttributes) {
    screen_fill_attr = 0x17;
    screen_text_attr = 0x1E;
    screen_edit_attr = 0x70;
    screen_field_attr = 0x30;
    win_create_base();
    const WindowRecord& w = WindowTable[0];
    // The base window has a buffer but not WIN_OPEN, and it is not counted in open_count, so the
    // layer still regards the screen as having no windows.
    EXPECT_EQ(w.flags, 0);
    EXPECT_EQ(w.top, 0);
    EXPECT_EQ(w.left, 0);
    EXPECT_EQ(w.bottom, 24);
    EXPECT_EQ(w.right, 79);
    EXPECT_EQ(w.fill_char, ' ');
    EXPECT_EQ(w.fill_attr, 0x17);
    EXPECT_EQ(w.text_attr, 0x1E);
    EXPECT_EQ(w.edit_attr, 0x70);
    EXPECT_EQ(w.field_attr, 0x30);
    EXPECT_EQ(w.border_attr, 0);
    EXPECT_EQ(w.title_attr, 0);
    EXPECT_EQ(w.title, nullptr);
    EXPECT_EQ(w.buf_rows, 25);
    EXPECT_EQ(w.buf_cols, 80);
    EXPECT_NE(w.buffer, nullptr);
    EXPECT_EQ(open_count, 0);
    // Window 0 is never a window the lifecycle operations accept.
    EXPECT_EQ(win_show(0), -1);
    EXPECT_EQ(win_select(0), -1);
    EXPECT_EQ(win_close(0), -1);
}

TEST_F(WindowTableTest, OperationsOnWindowsNotInUseAreRefused) {
    std::int16_t hidden = create_at(2, 2, 8, 20, WIN_BORDER);
    std::int16_t closed = create_at(3, 3, 9, 21);
    ASSERT_EQ(win_close(closed), 0);
    // The handles cover a closed slot (2), the base window, both sides of the table and a free
    // slot that was never used (3).
    for (std::int16_t h : {closed, std::int16_t(0), std::int16_t(-1), std::int16_t(51), std::int16_t(3)}) {
        SCOPED_TRACE(h);
        EXPECT_EQ(win_show(h), -1);
        EXPECT_EQ(win_hide(h), -1);
        EXPECT_EQ(win_select(h), -1);
        EXPECT_EQ(win_close(h), -1);
        EXPECT_EQ(win_move(h, 0, 0, 5, 5), -1);
    }
    // The handle and the corners are acceptable here; the move is refused because the window is
    // not on the screen. Hiding the same window succeeds, since the result asked for already
    // holds.
    EXPECT_EQ(win_move(hidden, 0, 0, 5, 5), -1);  // open but never displayed
    EXPECT_EQ(win_hide(hidden), 0);               // not displayed: nothing to do
    EXPECT_EQ(open_count, 1);
}

// The stack holds handles from bottom to top and keeps hidden ones in place, so showing a window
// again needs no reordering. Each window is filled with its own digit, which makes the top one at
// a cell readable.
TEST_F(WindowTableTest, SelectRaisesAndHiddenWindowsComeBackAtTheirOldPlace) {
    ASSERT_EQ(create_at(2, 2, 10, 30, SHOWN_BORDERED, 2, '1'), 1);
    ASSERT_EQ(create_at(4, 4, 12, 32, SHOWN_BORDERED, 3, '2'), 2);
    ASSERT_EQ(create_at(6, 6, 14, 34, SHOWN_BORDERED, 4, '3'), 3);
    EXPECT_EQ(stack_order(), "1 2 3");
    // Row 7, column 7 is an inner cell of all three windows, so it shows the digit of whichever is
    // highest.
    EXPECT_EQ(image_cell(7, 7).ch, '3');

    // win_select returns the window that was current before, so a caller can go back to it later.
    EXPECT_EQ(win_select(1), 3);
    EXPECT_EQ(stack_order(), "2 3 1");
    EXPECT_EQ(current_window, 1);
    EXPECT_EQ(image_cell(7, 7).ch, '1');
    EXPECT_EQ(screen_cell(7, 7).ch, '1');
    EXPECT_EQ(win_select(1), 1);  // the current window at the top: its own handle

    ASSERT_EQ(win_hide(3), 0);
    EXPECT_EQ(stack_order(), "2 3 1");
    // Window 1 ends at row 10, so at row 11 only windows 2 and 3 compete, and with 3 hidden the
    // digit is 2.
    EXPECT_EQ(image_cell(11, 11).ch, '2');
    ASSERT_EQ(win_show(3), 0);
    EXPECT_EQ(stack_order(), "2 3 1");
    EXPECT_EQ(image_cell(11, 11).ch, '3');  // above 2 again
    EXPECT_EQ(image_cell(7, 7).ch, '1');    // and still beneath 1
    EXPECT_EQ(screen_cell(7, 7).ch, '1');
    EXPECT_EQ(win_show(3), 0);  // already displayed: nothing changes
    EXPECT_EQ(stack_order(), "2 3 1");
    EXPECT_EQ(ScreenImage, pc.video);
}

// Selecting the current window while another displayed window is above it must bring it to
// the top on the screen too, or later output would go through a window the screen shows below.
TEST_F(WindowTableTest, SelectOfTheCurrentWindowBelowTheTopRedrawsIt) {
    ASSERT_EQ(create_at(2, 2, 10, 30, SHOWN_BORDERED, 2, '1'), 1);
    // Created without WIN_SHOWN, window 2 becomes current but is not on the stack. Showing it
    // later puts it on top without making it current, which leaves window 1 current and beneath
    // it.
    ASSERT_EQ(create_at(4, 4, 12, 32, WIN_BORDER, 3, '2'), 2);
    EXPECT_EQ(win_select(1), 2);
    ASSERT_EQ(win_show(2), 0);
    EXPECT_EQ(current_window, 1);
    EXPECT_EQ(stack_order(), "1 2");
    EXPECT_EQ(screen_cell(6, 6).ch, '2');

    // The return value is 1 because window 1 was already current. The same value comes back when
    // nothing had to be raised, so it does not tell whether the screen was redrawn.
    EXPECT_EQ(win_select(1), 1);
    EXPECT_EQ(stack_order(), "2 1");
    EXPECT_EQ(image_cell(6, 6).ch, '1');
    EXPECT_EQ(screen_cell(6, 6).ch, '1');
    EXPECT_EQ(ScreenImage, pc.video);
}

TEST_F(WindowTableTest, SelectOfAWindowNotDisplayedChangesNothingOnTheScreen) {
    ASSERT_EQ(create_at(2, 2, 10, 30, SHOWN_BORDERED, 2, '1'), 1);
    ASSERT_EQ(create_at(4, 4, 12, 32, SHOWN_BORDERED, 3, '2'), 2);
    ASSERT_EQ(win_hide(1), 0);
    // The cursor position is written straight into the record so that select can be seen to load
    // it into screen_cur_row and screen_cur_col, even for a hidden window.
    WindowTable[1].cur_row = 3;
    WindowTable[1].cur_col = 9;
    ScreenCells before = ScreenImage;
    EXPECT_EQ(win_select(1), 2);
    EXPECT_EQ(current_window, 1);
    EXPECT_EQ(stack_order(), "2 1");  // moved up in the order it will come back in
    EXPECT_EQ(ScreenImage, before);
    EXPECT_EQ(screen_cur_row, 3);
    EXPECT_EQ(screen_cur_col, 9);
    ASSERT_EQ(win_show(1), 0);
    // Row 6, column 6 lies inside both windows. Window 1 was created first but now appears over
    // window 2, because the select while hidden had moved it up.
    EXPECT_EQ(image_cell(6, 6).ch, '1');
}

TEST_F(WindowTableTest, HidingTheCurrentWindowHidesTheCursorAndKeepsItCurrent) {
    ASSERT_EQ(create_at(2, 2, 10, 30, SHOWN_BORDERED | WIN_CURSOR, 2, '1'), 1);
    // The hardware cursor is in screen coordinates: top 2, plus 1 for the border, plus cursor row
    // 0 gives 3, and the column works out the same.
    EXPECT_EQ(pc.cursor_row, 3);
    EXPECT_EQ(pc.cursor_col, 3);
    ASSERT_EQ(win_hide(1), 0);
    EXPECT_EQ(current_window, 1);
    EXPECT_EQ(pc.cursor_row, CURSOR_HIDDEN_ROW);
    EXPECT_EQ(pc.cursor_col, CURSOR_HIDDEN_COL);
    // Hiding does not shorten the stack; the window keeps its entry until it is closed.
    EXPECT_EQ(stack_count, 1);
    EXPECT_EQ(ScreenImage, BackgroundImage);
    EXPECT_EQ(pc.video, BackgroundImage);
}

TEST_F(WindowTableTest, ClosingTheCurrentWindowSelectsTheTopOneAndTheLastLeavesCurrentAlone) {
    const std::uint16_t with_cursor = SHOWN_BORDERED | WIN_CURSOR;
    ASSERT_EQ(create_at(2, 2, 10, 30, with_cursor, 2, '1'), 1);
    ASSERT_EQ(create_at(4, 4, 12, 32, with_cursor, 3, '2'), 2);
    ASSERT_EQ(create_at(6, 6, 14, 34, with_cursor, 4, '3'), 3);
    // A cursor position unlike the default makes it visible that closing window 2 really selects
    // window 3 and does not merely change current_window.
    WindowTable[3].cur_row = 2;
    WindowTable[3].cur_col = 5;
    EXPECT_EQ(win_select(2), 3);
    EXPECT_EQ(stack_order(), "1 3 2");
    ASSERT_EQ(win_close(2), 0);
    EXPECT_EQ(current_window, 3);
    EXPECT_EQ(screen_cur_row, 2);  // selected: its cursor is the screen cursor
    EXPECT_EQ(screen_cur_col, 5);
    // Top 6, 1 for the border and cursor row 2 make screen row 9; the column is 6 + 1 + 5 = 12.
    EXPECT_EQ(pc.cursor_row, 6 + 1 + 2);
    EXPECT_EQ(pc.cursor_col, 6 + 1 + 5);
    EXPECT_EQ(stack_order(), "1 3");
    EXPECT_EQ(WindowTable[2].buffer, nullptr);

    ASSERT_EQ(win_close(1), 0);  // not current: 3 stays current
    EXPECT_EQ(current_window, 3);
    ASSERT_EQ(win_close(3), 0);
    // current_window now names a closed slot, so its value alone does not show that a window is
    // open.
    EXPECT_EQ(current_window, 3);  // the only displayed window: current is left as it was
    EXPECT_EQ(stack_count, 0);
    EXPECT_EQ(open_count, 0);
    EXPECT_EQ(pc.video, BackgroundImage);
}

// Hidden windows occupy stack entries, so closing one has to remove its entry as well, or the
// stack would go on naming a free slot. Nothing on the screen changes, as the window was not
// visible.
TEST_F(WindowTableTest, ClosingAHiddenWindowTakesItOutOfTheStack) {
    ASSERT_EQ(create_at(2, 2, 10, 30), 1);
    ASSERT_EQ(create_at(4, 4, 12, 32), 2);
    ASSERT_EQ(win_hide(1), 0);
    ScreenCells before = ScreenImage;
    ASSERT_EQ(win_close(1), 0);
    EXPECT_EQ(stack_order(), "2");
    EXPECT_EQ(ScreenImage, before);
}

TEST_F(WindowTableTest, TheBackgroundIsCapturedAgainOnceEveryWindowIsClosed) {
    ASSERT_EQ(create_at(2, 2, 10, 30), 1);
    ASSERT_EQ(win_close(1), 0);
    // Written while no window is open, so the next create must pick it up; the write to cell 1
    // further down comes while a window is open and must not reach the background.
    pc.video[0] = Cell{'N', 0x2F};
    ASSERT_EQ(create_at(5, 5, 10, 30), 1);
    EXPECT_EQ(BackgroundImage[0], (Cell{'N', 0x2F}));
    pc.video[1] = Cell{'M', 0x2F};
    ASSERT_EQ(create_at(5, 5, 10, 30), 2);  // one window still open: no new capture
    EXPECT_EQ(BackgroundImage[1], background_cell(0, 1));
}

// A moved window may grow, but not beyond its buffer, which keeps its size. Corners that ask for
// more are cut at the bottom and right, while the top left corner is taken as given.
TEST_F(WindowTableTest, MoveKeepsTheWindowWithinItsBufferAndItsStackPlace) {
    std::int16_t a = win_create(2, 2, 8, 20, nullptr, SHOWN_BORDERED, 10, 30, 2, 'a');
    std::int16_t b = create_at(3, 40, 9, 60, SHOWN_BORDERED, 3, 'b');
    // The move asks for 21 inner rows by 76 columns, but the buffer has 10 by 30, so bottom
    // becomes 12 and right becomes 32.
    ASSERT_EQ(win_move(a, 1, 1, 23, 78), 0);
    const WindowRecord& w = WindowTable[a];
    EXPECT_EQ(w.top, 1);
    EXPECT_EQ(w.left, 1);
    EXPECT_EQ(w.bottom, 1 + 2 + 10 - 1);  // 10 inner rows: the buffer's height
    EXPECT_EQ(w.right, 1 + 2 + 30 - 1);
    EXPECT_EQ(w.buf_rows, 10);
    EXPECT_EQ(stack_order(), "1 2");
    EXPECT_EQ(image_cell(5, 5).ch, 'a');
    EXPECT_EQ(image_cell(5, 45).ch, 'b');
    EXPECT_EQ(image_cell(12, 32).ch, 0xBC);  // the bottom-right corner of its new border
    EXPECT_EQ(pc.video, ScreenImage);

    // Unusable corners give -2, a window that is not displayed or not in use gives -1. The corners
    // are checked before anything is stored, so the window stays where it was.
    EXPECT_EQ(win_move(a, 0, 0, 10, 80), -2);
    EXPECT_EQ(win_move(a, 5, 5, 6, 20), -2);  // too low for the border
    EXPECT_EQ(w.top, 1);
    EXPECT_EQ(w.bottom, 12);
    ASSERT_EQ(win_hide(b), 0);
    EXPECT_EQ(win_move(b, 0, 0, 5, 5), -1);
}

TEST_F(WindowTableTest, MoveResetsTheViewAndScrollsItToTheCursor) {
    std::int16_t h = win_create(2, 2, 8, 20, nullptr, SHOWN_BORDERED, 40, 100, 2, ' ');
    WindowRecord& w = WindowTable[h];
    w.view_row = 7;
    w.view_col = 9;
    w.cur_row = 30;
    w.cur_col = 2;
    ASSERT_EQ(win_move(h, 3, 3, 9, 21), 0);
    // The new inner area has 5 rows, so the view starts at row 26 and the cursor's row 30 is the
    // last one visible. Column 2 is within the first 17 columns, so the view stays at column 0.
    EXPECT_EQ(w.view_row, 30 - 5 + 1);
    EXPECT_EQ(w.view_col, 0);
}

// Which of the handles 1-4 are open at each effect delay.
std::vector<std::set<int>> open_sets_at_delays;

// Called at each delay of an effect. The delay itself is ignored; what counts is which windows are
// marked open at that moment, which gives the order of the closes.
void record_open_windows(std::int16_t) {
    std::set<int> open;
    for (int h = 1; h <= 4; ++h)
        if (WindowTable[h].flags & WIN_OPEN) open.insert(h);
    open_sets_at_delays.push_back(open);
}

TEST_F(WindowTableTest, CloseAllClosesTheStackFromTheTopDownAndParksTheCursor) {
    std::uint16_t explode = SHOWN_BORDERED | WIN_CURSOR | EFFECT_EXPLODE;
    ASSERT_EQ(create_at(2, 2, 6, 11, explode), 1);
    ASSERT_EQ(create_at(3, 3, 7, 12, explode), 2);
    ASSERT_EQ(create_at(4, 4, 8, 13, explode), 3);
    ASSERT_EQ(create_at(10, 10, 14, 19, WIN_BORDER), 4);  // never displayed
    open_sets_at_delays.clear();
    // Attached after the windows are created, so that just the effects played by closing are
    // recorded.
    effect_delay_observer = record_open_windows;
    win_close_all(1);
    // Each close plays an explode of two delayed steps while the windows below are still open.
    const std::vector<std::set<int>> expected = {{1, 2, 4}, {1, 2, 4}, {1, 4}, {1, 4}, {4}, {4}};
    // Three closes with two delays each give six sets. The window being closed is missing from its
    // own sets, so WIN_OPEN is already cleared when its effect plays: 3 goes first, then 2, then
    // 1.
    EXPECT_EQ(open_sets_at_delays, expected);
    // win_close_all works through the stack, so window 4, which was never shown and has no entry
    // there, stays open.
    EXPECT_EQ(open_count, 1);
    EXPECT_TRUE(WindowTable[4].flags & WIN_OPEN);
    EXPECT_EQ(stack_count, 0);
    EXPECT_EQ(pc.cursor_row, 23);
    EXPECT_EQ(pc.cursor_col, 0);
    EXPECT_EQ(pc.video, BackgroundImage);
}

// With 0 the windows and the stack are left alone, and the cursor goes to row 23, column 0 just as
// it does after a real close.
TEST_F(WindowTableTest, CloseAllWithoutTheCloseFlagOnlyParksTheCursor) {
    ASSERT_EQ(create_at(2, 2, 6, 11), 1);
    win_close_all(0);
    EXPECT_EQ(open_count, 1);
    EXPECT_EQ(stack_count, 1);
    EXPECT_EQ(pc.cursor_row, 23);
    EXPECT_EQ(pc.cursor_col, 0);
}

}  // namespace
}  // namespace quorin::test
