// SPDX-License-Identifier: MIT
// Screen 2: a window that shows 10 rows by 40 columns of a 60 by 200 buffer; the cursor keys
// and the mouse's wheel move the window's cursor, and win_scroll_to_cursor moves the view
// after it; a click in the view puts the cursor on the buffer cell clicked.
#include <algorithm>
#include <cstdio>

#include <quorin/console/keyboard.h>
#include "demo/demo.h"
#include <quorin/output/cursor.h>
#include <quorin/window/border.h>
#include <quorin/window/hit.h>
#include <quorin/window/stack.h>
#include <quorin/window/table.h>

namespace quorin {

namespace {

constexpr std::int16_t BUFFER_ROWS = 60, BUFFER_COLS = 200;
constexpr std::int16_t VIEW_TOP = 4, VIEW_LEFT = 19;  // border included
constexpr std::int16_t VIEW_ROWS = 10, VIEW_COLS = 40;
constexpr std::int16_t PAGE_ROWS = 10;
constexpr std::int16_t WHEEL_ROWS = 3;  // rows a turn of the wheel moves

// Row r of the buffer: every ten columns a label naming the buffer row and column it starts
// at ("r05c120"), so the screen says which part of the buffer is in view.
void buffer_fill(std::int16_t w) {
    char row_text[BUFFER_COLS + 1];
    for (std::int16_t r = 0; r < BUFFER_ROWS; ++r) {
        for (int c = 0; c < BUFFER_COLS; c += 10)
            std::snprintf(row_text + c, 11, "r%02dc%03d   ", r, c);
        win_write(w, r, 0, row_text);
    }
}

void position_show(std::int16_t info, std::int16_t w) {
    const WindowRecord& r = WindowTable[w];
    char line[80];
    std::snprintf(line, sizeof line, "cursor at buffer row %2d, column %3d", r.cur_row, r.cur_col);
    demo_write_padded(info, 0, 1, line, 50);
    std::snprintf(line, sizeof line, "view from buffer row %2d, column %3d", r.view_row, r.view_col);
    demo_write_padded(info, 1, 1, line, 50);
}

// Moves the window's cursor by (rows, cols) within its buffer and lets win_scroll_to_cursor
// bring it into view; a moved view is composed and shown.
void cursor_move(std::int16_t w, int rows, int cols) {
    WindowRecord& r = WindowTable[w];
    r.cur_row = std::int16_t(std::clamp(r.cur_row + rows, 0, BUFFER_ROWS - 1));
    r.cur_col = std::int16_t(std::clamp(r.cur_col + cols, 0, BUFFER_COLS - 1));
    if (win_scroll_to_cursor(w)) {
        recompose_all(w);
        win_refresh(w);
    }
    cursor_update(w);
}

// A left click inside the view: the cursor goes to the buffer cell under it.
void cursor_click(std::int16_t w) {
    const WinHit hit = win_hit(mouse_row, mouse_col);
    if (hit.window != w || hit.part != WIN_PART_INTERIOR) return;
    const WindowRecord& r = WindowTable[w];
    cursor_move(w, hit.buf_row - r.cur_row, hit.buf_col - r.cur_col);
}

}  // namespace

void demo_scroll() {
    demo_status("<Arrows> move the cursor  <PgUp>/<PgDn> 10 rows  <Home>/<End> row ends  <Esc> back");
    DemoWindows owned;
    // Filled while hidden, so the view stays at the top left while the text goes in.
    std::int16_t w = owned.keep(win_create(
        VIEW_TOP, VIEW_LEFT, VIEW_TOP + VIEW_ROWS + 1, VIEW_LEFT + VIEW_COLS + 1,
        " 60 x 200 buffer, 10 x 40 view ", WIN_BORDER | WIN_CURSOR | win_border_style(BOX_SINGLE),
        BUFFER_ROWS, BUFFER_COLS, 7, ' '));
    std::int16_t info = owned.keep(win_create(17, 12, 20, 67, " Where the cursor is ",
                                              WIN_BORDER | WIN_SHOWN, 0, 0, 5, ' '));
    if (w < 0 || info < 0) return;
    buffer_fill(w);
    win_cursor_set(w, 0, 0);
    win_show(w);
    win_select(w);
    for (;;) {
        position_show(info, w);
        cursor_update(w);
        KeyCode key = key_get();
        switch (key) {
        case KC_ESC: return;
        case KC_UP: cursor_move(w, -1, 0); break;
        case KC_DOWN: cursor_move(w, 1, 0); break;
        case KC_LEFT: cursor_move(w, 0, -1); break;
        case KC_RIGHT: cursor_move(w, 0, 1); break;
        case KC_PGUP: cursor_move(w, -PAGE_ROWS, 0); break;
        case KC_PGDN: cursor_move(w, PAGE_ROWS, 0); break;
        case KC_HOME: cursor_move(w, 0, -BUFFER_COLS); break;
        case KC_END: cursor_move(w, 0, BUFFER_COLS); break;
        case KC_MOUSE_WHEEL_UP: cursor_move(w, -WHEEL_ROWS, 0); break;
        case KC_MOUSE_WHEEL_DOWN: cursor_move(w, WHEEL_ROWS, 0); break;
        case KC_MOUSE_LEFT_DOWN: cursor_click(w); break;
        default: break;
        }
    }
}

}  // namespace quorin
