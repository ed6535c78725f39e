// SPDX-License-Identifier: MIT
#include <quorin/output/char_path.h>

#include <algorithm>
#include <cstddef>

#include <quorin/console/colours.h>
#include <quorin/console/keyboard.h>
#include <quorin/console/screen.h>
#include <quorin/output/cursor.h>
#include <quorin/output/terminal_control.h>
#include <quorin/window/stack.h>
#include <quorin/window/table.h>

namespace quorin {

namespace {

// Puts characters into a window's cell buffer, moves its cursor and keeps the display in step.
// win_put_char sends control codes of terminal windows to win_control; other characters are
// stored, shown, perhaps wrapped, and followed by win_advance. The steps hand a redraw flag along,
// so one redraw at the end serves them all. The buffer changes even for a window that is not
// shown.
constexpr std::int16_t SPACE = ' ';

// Cells lie row after row: with 80 columns, row 2, column 5 is cell 165. Nothing is checked here,
// so the cursor must be inside the buffer before its cell is used.
std::size_t cell_index(const WindowRecord& r, int row, int col) {
    return std::size_t(row) * std::size_t(r.buf_cols) + std::size_t(col);
}

std::size_t cell_count(const WindowRecord& r) { return cell_index(r, r.buf_rows, 0); }

bool is_control_code(std::int16_t c) {
    switch (c) {
    case KC_BACKSPACE: case KC_TAB: case KC_LINE_FEED: case KC_ENTER:
    case KC_UP: case KC_LEFT: case KC_RIGHT: case KC_DOWN:
        return true;
    default:
        return false;
    }
}

// Insert mode: the cells from the cursor on move one cell towards the end; the last is lost.
void shift_on_one_cell(WindowRecord& r) {
    std::size_t at = cell_index(r, r.cur_row, r.cur_col);
    std::size_t end = cell_count(r);
    // Source and target overlap, so the copy runs from the end; a forward copy would overwrite
    // cells before reading them. It crosses row ends: the last cell of a row becomes the first of
    // the next.
    std::copy_backward(r.buffer + at, r.buffer + end - 1, r.buffer + end);
}

// Shows the cell under w's cursor when it lies in the visible area and no displayed window
// above w covers it: into the ScreenImage, and onto the screen unless hold_screen is set.
void show_cursor_cell(std::int16_t w) {
    const WindowRecord& r = WindowTable[w];
    std::int16_t b = win_border_width(r);
    // Buffer position to screen position: cursor row 12 in a view starting at row 10, with top 5
    // and border 1, lands on screen row 8.
    int row = r.cur_row - r.view_row + r.top + b;
    int col = r.cur_col - r.view_col + r.left + b;
    bool in_view = row >= r.top + b && row <= r.bottom - b && col >= r.left + b && col <= r.right - b;
    if (!in_view || !SCREEN_RECT.contains(row, col) ||
        !cell_visible(w, std::int16_t(row), std::int16_t(col)))
        return;
    const Cell& cell = r.buffer[cell_index(r, r.cur_row, r.cur_col)];
    ScreenImage[std::size_t(row) * SCREEN_COLS + std::size_t(col)] = cell;
    if (!hold_screen) screen_write(std::int16_t(row), std::int16_t(col), &cell, 1);
}

void redraw_window(std::int16_t w) {
    recompose_all(w);
    win_refresh(w);
}

}  // namespace

std::int16_t win_line_start(std::int16_t w) {
    const WindowRecord& r = WindowTable[w];
    return (r.flags & WIN_MARGINS) ? r.left_margin : std::int16_t(0);
}

std::int16_t win_line_end(std::int16_t w) {
    const WindowRecord& r = WindowTable[w];
    return (r.flags & WIN_MARGINS) ? r.right_margin : std::int16_t(r.buf_cols - 1);
}

// After a scroll the cursor stays on the last row, which is now blank, and every row has moved, so
// a redraw is forced. Otherwise the caller's flag comes back unchanged.
std::int16_t win_next_row(std::int16_t w, std::int16_t redraw) {
    WindowRecord& r = WindowTable[w];
    if (r.cur_row < r.buf_rows - 1) {
        ++r.cur_row;
    } else if (r.flags & WIN_SCROLL) {
        win_scroll_up(w);
        redraw = 1;
    } else {
        r.cur_row = 0;  // writing goes on over the top of the buffer
    }
    return redraw;
}

std::int16_t win_put_char(std::int16_t w, std::int16_t ch, std::int16_t attr) {
    if (!win_is_open(w)) return -1;
    WindowRecord& r = WindowTable[w];
    if (attr == -1) attr = r.text_attr;

    // A cursor moved to the left margin may have left the view; a view moved here must still be
    // redrawn at the end, whatever the steps between decide.
    bool view_moved = false;
    if ((r.flags & WIN_MARGINS) && r.cur_col < r.left_margin) {
        r.cur_col = r.left_margin;
        view_moved = win_scroll_to_cursor(w) != 0;
    }
    cursor_normalise(w);

    std::int16_t redraw = 0;
    if ((r.flags & WIN_TERMINAL) && is_control_code(ch)) {
        redraw = win_control(w, ch, attr);
    } else {
        if ((r.flags & WIN_TERMINAL) && paragraph_mode) redraw = paragraph_step(w, ch, attr);
        if (r.flags & WIN_INSERT) {
            redraw = 1;
            // The shift must precede the store: it leaves the old character at the cursor as well,
            // and the new one then replaces that copy.
            shift_on_one_cell(r);
        }
        r.buffer[cell_index(r, r.cur_row, r.cur_col)] = Cell{std::uint8_t(ch & 0xFF), std::uint8_t(attr & 0xFF)};
        if (r.flags & WIN_SHOWN) show_cursor_cell(w);
        // Tested before win_advance, which moves the cursor off the line end. A blank in the last
        // column does not start a wrap.
        if ((r.flags & WIN_WRAP) && ch != SPACE && r.cur_col == win_line_end(w)) {
            word_wrap(w);
            redraw = 1;
        }
        redraw = win_advance(w, redraw);
    }

    if (r.flags & WIN_SHOWN) {
        bool moved_now = win_scroll_to_cursor(w) != 0;
        if (moved_now || view_moved || redraw) redraw_window(w);
        // Callers clear cursor_follow while they rewrite several cells, as the text editor does
        // when shifting a run, so the displayed cursor does not chase each one.
        if ((r.flags & WIN_CURSOR) && cursor_follow) cursor_update(current_window);
    }
    return 0;
}

// With margins 5 and 70, a cursor at 69 moves to 70; at 70 it returns to 5 and win_next_row
// chooses the row.
std::int16_t win_advance(std::int16_t w, std::int16_t redraw) {
    if (!win_is_open(w)) return redraw;
    WindowRecord& r = WindowTable[w];
    if (r.cur_col < win_line_end(w)) {
        ++r.cur_col;
        return redraw;
    }
    r.cur_col = win_line_start(w);
    return win_next_row(w, redraw);
}

// Changes the buffer alone: the cursor stays where it is and nothing is redrawn.
void win_buffer_clear(std::int16_t w, std::int16_t attr) {
    if (!win_is_open(w)) return;
    WindowRecord& r = WindowTable[w];
    if (attr == -1) attr = r.fill_attr;
    std::fill(r.buffer, r.buffer + cell_count(r), Cell{r.fill_char, std::uint8_t(attr & 0xFF)});
}

void win_scroll_up(std::int16_t w) {
    if (!win_is_open(w)) return;
    WindowRecord& r = WindowTable[w];
    std::size_t last_row = cell_index(r, r.buf_rows - 1, 0);
    // The target lies before the source, so a forward copy is right here. A buffer of one row
    // copies nothing and is just filled.
    std::copy(r.buffer + r.buf_cols, r.buffer + cell_count(r), r.buffer);
    std::fill(r.buffer + last_row, r.buffer + cell_count(r), Cell{r.fill_char, std::uint8_t(r.fill_attr & 0xFF)});
}

void win_clear_eol(std::int16_t w, std::int16_t attr) {
    if (!win_is_open(w)) return;
    WindowRecord& r = WindowTable[w];
    if (attr < 0) attr = r.fill_attr;
    // Cursor moves of terminal windows are not bounded; only a cell of the buffer is cleared.
    cursor_normalise(w);
    // Clears to the end of the buffer row, whatever the right margin: with 80 columns, a cursor at
    // column 5 clears 75 cells. The cursor does not move.
    std::fill(r.buffer + cell_index(r, r.cur_row, r.cur_col), r.buffer + cell_index(r, r.cur_row + 1, 0),
              Cell{r.fill_char, std::uint8_t(attr & 0xFF)});
    if (r.flags & WIN_SHOWN) {
        redraw_window(w);
        cursor_update(current_window);
    }
}

void clear_eol() {
    clear_eol_attr(window_mode() ? WindowTable[current_window].fill_attr : screen_fill_attr);
}

void clear_eol_attr(std::int16_t attr) {
    if (window_mode()) {
        win_clear_eol(current_window, attr);
        return;
    }
    if (attr < 0) attr = screen_fill_attr;
    screen_scroll_up(screen_cur_row, screen_cur_col, screen_cur_row, SCREEN_COLS - 1, 0, attr);
}

}  // namespace quorin
