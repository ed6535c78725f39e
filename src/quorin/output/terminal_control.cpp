// SPDX-License-Identifier: MIT
#include <quorin/output/terminal_control.h>

#include <algorithm>
#include <cstddef>
#include <vector>

#include <quorin/console/keyboard.h>
#include <quorin/output/char_path.h>
#include <quorin/window/stack.h>
#include <quorin/window/table.h>

namespace quorin {

namespace {

constexpr std::int16_t SPACE = ' ';

constexpr std::int16_t INITIAL_TAB_STOPS[TAB_STOP_COUNT] = {
    0, 8, 16, 24, 32, 40, 48, 56, 64, 72, 80, 88, 96, 104, 112, 120, 128, 136, 144, 152};

Cell* cell_at(WindowRecord& r, int row, int col) {
    return r.buffer + std::size_t(row) * std::size_t(r.buf_cols) + std::size_t(col);
}

std::int16_t next_tab_stop(std::int16_t col) {
    int count = std::min<int>(tab_count, TAB_STOP_COUNT);
    for (int i = 1; i < count; ++i)
        if (tab_stops[i] > col) return tab_stops[i];
    return tab_stops[1];
}

// Opening a line in a buffer of one row: the row scrolls away, and the rest of it from the
// cursor on begins the blank row that replaces it.
std::int16_t open_only_row(std::int16_t w) {
    WindowRecord& r = WindowTable[w];
    std::vector<Cell> rest(cell_at(r, 0, r.cur_col), cell_at(r, 1, 0));
    win_scroll_up(w);
    std::copy(rest.begin(), rest.end(), r.buffer);
    r.cur_col = win_line_start(w);
    return 1;
}

// Insert mode: the rest of the cursor's row begins a new row below it and everything after
// it follows; what passes the end of the buffer is lost. At the last row a line is opened
// only by scrolling the buffer up first.
std::int16_t open_line(std::int16_t w) {
    WindowRecord& r = WindowTable[w];
    bool scrolled = false;
    if (r.cur_row == r.buf_rows - 1) {
        if (!(r.flags & WIN_SCROLL)) {
            // Nothing can be opened: the cursor goes on over the top of the buffer and the
            // row keeps its cells, as nothing was moved off it.
            r.cur_col = win_line_start(w);
            r.cur_row = 0;
            return 1;
        }
        if (r.buf_rows == 1) return open_only_row(w);
        win_scroll_up(w);
        --r.cur_row;
        scrolled = true;
    }
    Cell* from = cell_at(r, r.cur_row, r.cur_col);
    Cell* to = cell_at(r, r.cur_row + 1, 0);
    Cell* end = cell_at(r, r.buf_rows, 0);
    std::copy_backward(from, from + (end - to), end);
    std::int16_t held = hold_screen;
    hold_screen = 1;
    win_clear_eol(w, r.fill_attr);
    hold_screen = held;
    r.cur_col = win_line_start(w);
    r.cur_row = scrolled ? std::int16_t(r.buf_rows - 1) : std::int16_t(r.cur_row + 1);
    return 1;
}

std::int16_t carriage_return(std::int16_t w, std::int16_t redraw) {
    WindowRecord& r = WindowTable[w];
    if (!cr_newline) {
        r.cur_col = win_line_start(w);
        return redraw;
    }
    if (r.flags & WIN_INSERT) return open_line(w);
    r.cur_col = win_line_start(w);
    return win_next_row(w, redraw);
}

// The word of `length` cells at column k of `row` becomes blanks there and is written again
// at column m of `to_row` (cut at the buffer's edge), for the cases where it cannot be moved
// down within the buffer. With `scroll` the buffer scrolls up in between.
void carry_word(WindowRecord& r, std::int16_t w, int row, int k, int length, int m, int to_row,
                bool scroll) {
    std::vector<Cell> word(cell_at(r, row, k), cell_at(r, row, k) + length);
    for (int col = k; col < r.buf_cols; ++col) cell_at(r, row, col)->ch = ' ';
    if (scroll) win_scroll_up(w);
    int fits = std::max(0, std::min(length, r.buf_cols - m));
    std::copy(word.begin(), word.begin() + fits, cell_at(r, to_row, m));
}

}  // namespace

std::int16_t tab_count = TAB_STOP_COUNT;
std::int16_t tab_stops[TAB_STOP_COUNT];  // filled from INITIAL_TAB_STOPS by the reset below
std::int16_t cr_newline = 1;
std::int16_t paragraph_mode = 0;
std::int16_t lf_pending = 0;

std::int16_t win_control(std::int16_t w, std::int16_t ch, std::int16_t attr) {
    if (!win_is_open(w)) return 0;
    WindowRecord& r = WindowTable[w];
    std::int16_t redraw = 0;
    bool after_pending = false;
    if (lf_pending) {
        lf_pending = 0;
        redraw = std::max(redraw, win_control(w, KC_ENTER, attr));
        if (ch == KC_LINE_FEED) {
            redraw = std::max(redraw, win_control(w, KC_ENTER, attr));
            after_pending = true;
        }
    }
    // Control characters have the codes of the keys that type them: a carriage return is Enter.
    switch (ch) {
    case KC_ENTER:
        redraw = carriage_return(w, redraw);
        break;
    case KC_LINE_FEED:
        if (paragraph_mode) {
            win_put_char(w, SPACE, attr);
            if (!after_pending) lf_pending = 1;
        } else {
            redraw = win_next_row(w, redraw);
        }
        break;
    case KC_BACKSPACE:
        --r.cur_col;  // nothing is erased
        break;
    case KC_TAB:
        r.cur_col = next_tab_stop(r.cur_col);
        break;
    case KC_UP:
        --r.cur_row;
        break;
    case KC_LEFT:
        --r.cur_col;
        break;
    case KC_RIGHT:
        ++r.cur_col;
        break;
    case KC_DOWN:
        ++r.cur_row;
        break;
    default:
        break;
    }
    if (win_scroll_to_cursor(w)) redraw = 1;
    return redraw;
}

std::int16_t paragraph_step(std::int16_t w, std::int16_t& ch, std::int16_t attr) {
    ch = std::int16_t(ch & 0x7F);
    std::int16_t redraw = 0;
    // A line feed followed by a space ended a line after all: the space starts the next one.
    if (lf_pending && ch == SPACE) {
        lf_pending = 0;
        redraw = win_control(w, KC_ENTER, attr);
    }
    lf_pending = 0;
    return redraw;
}

void word_wrap(std::int16_t w) {
    if (!win_is_open(w)) return;
    WindowRecord& r = WindowTable[w];
    int row = r.cur_row;
    int space = r.cur_col - 1;
    while (space >= 0 && cell_at(r, row, space)->ch != ' ') --space;
    if (space < 0) return;  // the word is longer than the line and goes on at the next row

    int k = space + 1;
    int length = r.cur_col - k + 1;
    int m = (r.flags & WIN_MARGINS) ? r.left_margin : 0;
    int new_row = row + 1;
    if (new_row >= r.buf_rows) {
        if (!(r.flags & WIN_SCROLL)) {
            // No row below and no scrolling: the word goes to the start of row 0.
            carry_word(r, w, row, k, length, m, 0, false);
            r.cur_row = 0;
            r.cur_col = std::int16_t(m + length - 1);
            return;
        }
        if (r.buf_rows == 1) {
            // The only row scrolls away; the word starts the blank row that replaces it.
            carry_word(r, w, row, k, length, m, 0, true);
            r.cur_col = std::int16_t(m + length - 1);
            return;
        }
        win_scroll_up(w);  // the space and the word move up with their row
        --row;
        new_row = r.buf_rows - 1;
    }
    r.cur_row = std::int16_t(new_row);

    // Everything from the space on moves forward so that the word starts at column m of the
    // new row; the move ends one cell short of the buffer's end, so the last cell stays.
    Cell* from = cell_at(r, row, space);
    std::size_t shift = std::size_t(r.buf_cols - k + m);
    std::size_t count = std::size_t((r.buf_rows - new_row) * r.buf_cols - m);
    std::copy_backward(from, from + count, from + shift + count);
    for (int col = k; col < r.buf_cols; ++col) cell_at(r, row, col)->ch = ' ';
    r.cur_col = std::int16_t(m + length - 1);
}

void terminal_control_reset() {
    tab_count = TAB_STOP_COUNT;
    std::copy(std::begin(INITIAL_TAB_STOPS), std::end(INITIAL_TAB_STOPS), tab_stops);
    cr_newline = 1;
    paragraph_mode = 0;
    lf_pending = 0;
}

// The settings hold their initial values before any code runs.
namespace {
const bool terminal_control_initialised = (terminal_control_reset(), true);
}

}  // namespace quorin
