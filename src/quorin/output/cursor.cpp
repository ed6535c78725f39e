// SPDX-License-Identifier: MIT
#include <quorin/output/cursor.h>

#include <quorin/console/colours.h>
#include <quorin/console/pc.h>
#include <quorin/console/screen.h>
#include <quorin/output/char_path.h>
#include <quorin/window/stack.h>
#include <quorin/window/table.h>

namespace quorin {

// Turns strings, characters and blanks into cells and keeps the software cursors and the hardware
// cursor in step. Strings end up in put_text for a window, or go byte by byte through write_char
// for the screen. The write_at and write_string calls set the cursor through cursor_set before any
// text is written, so a position outside the buffer is normalised first. cursor_update is where
// window output ends: it normalises, scrolls the view and places the hardware cursor.
// screen_cur_row and screen_cur_col serve both modes, as the screen cursor itself or as a copy of
// the position last set for the current window.
std::int16_t straight_to_screen = 0;
std::int16_t screen_cur_row = 0;
std::int16_t screen_cur_col = 0;
std::int16_t cursor_follow = 1;

namespace {

constexpr std::int16_t LAST_SCREEN_ROW = SCREEN_ROWS - 1;
constexpr std::int16_t LAST_SCREEN_COL = SCREEN_COLS - 1;

constexpr std::int16_t STEP_UP = 1;
constexpr std::int16_t STEP_DOWN = 2;
constexpr std::int16_t STEP_LEFT = 3;
constexpr std::int16_t STEP_RIGHT = 4;

// The remainder of value in 0 to modulus - 1, also for a negative value.
std::int16_t wrap_into(int value, int modulus) {
    // The % operator keeps the sign of value, so the modulus is added and the remainder taken
    // again: -5 in 4 rows gives -1, then 3.
    return std::int16_t(((value % modulus) + modulus) % modulus);
}

// -1 is the default text attribute: the current window's in window mode, else the screen's.
std::int16_t text_attr_or_default(std::int16_t attr) {
    if (attr != -1) return attr;
    return window_mode() ? WindowTable[current_window].text_attr : screen_text_attr;
}

// Every byte of the text into window w at its cursor, placing the hardware cursor only once,
// after the whole text, rather than after every character.
void put_text(std::int16_t w, const char* text, std::int16_t attr) {
    // The flag ends at 1 whatever it was before, so a caller that holds it at 0 has to clear it
    // again after this call.
    cursor_follow = 0;
    // The cast keeps bytes above 0x7F positive; a signed char would reach win_put_char as a
    // negative number.
    for (const char* p = text; *p; ++p) win_put_char(w, std::int16_t(static_cast<unsigned char>(*p)), attr);
    cursor_follow = 1;
}

void place_window_cursor(const WindowRecord& c) {
    std::int16_t b = win_border_width(c);
    // Buffer position to screen position: with cur_row 12, view_row 10, top 5 and a border of 1
    // the cursor stands on screen row 12 - 10 + 5 + 1 = 8.
    cursor_place(std::int16_t(c.cur_row - c.view_row + c.top + b),
                 std::int16_t(c.cur_col - c.view_col + c.left + b));
}

}  // namespace

bool window_mode() { return open_count > 0 && straight_to_screen == 0; }

void win_write(std::int16_t w, std::int16_t row, std::int16_t col, const char* text) {
    if (!win_is_open(w)) return;
    std::int16_t attr = window_mode() ? WindowTable[w].text_attr : screen_text_attr;
    win_write_attr(w, row, col, text, attr);
}

void win_write_attr(std::int16_t w, std::int16_t row, std::int16_t col, const char* text,
                    std::int16_t attr) {
    if (!win_is_open(w)) return;
    // The default comes from w, not from the current window, which is why text_attr_or_default is
    // not used here.
    if (attr == -1) attr = window_mode() ? WindowTable[w].text_attr : screen_text_attr;
    WindowTable[w].cur_row = row;
    WindowTable[w].cur_col = col;
    // Normalises the position just stored and scrolls w's view to it before the first character
    // goes in.
    cursor_update(w);
    put_text(w, text, attr);
    // put_text leaves the hardware cursor alone, so it is placed here, and for the current window,
    // which need not be w.
    cursor_update(current_window);
}

void write_at(std::int16_t row, std::int16_t col, const char* text) {
    write_at_attr(row, col, text, -1);
}

void write_at_attr(std::int16_t row, std::int16_t col, const char* text, std::int16_t attr) {
    cursor_set(row, col);
    write_string_attr(text, attr);
}

void write_string(const char* text) {
    if (window_mode()) {
        const WindowRecord& c = WindowTable[current_window];
        write_at(c.cur_row, c.cur_col, text);
    } else {
        write_at(screen_cur_row, screen_cur_col, text);
    }
}

void write_string_attr(const char* text, std::int16_t attr) {
    attr = text_attr_or_default(attr);
    if (window_mode()) {
        put_text(current_window, text, attr);
        const WindowRecord& c = WindowTable[current_window];
        // Copies the position after the text into the screen cursor variables and makes the one
        // hardware cursor placement that put_text held back.
        cursor_set(c.cur_row, c.cur_col);
    } else {
        for (const char* p = text; *p; ++p) write_char(std::int16_t(static_cast<unsigned char>(*p)), attr);
    }
}

void write_char(std::int16_t ch, std::int16_t attr) {
    attr = text_attr_or_default(attr);
    if (window_mode()) {
        // On -1 the current window is not open, and the screen cursor variables keep their values.
        if (win_put_char(current_window, std::int16_t(ch & 0xFF), attr) != 0) return;
        screen_cur_row = WindowTable[current_window].cur_row;
        screen_cur_col = WindowTable[current_window].cur_col;
        return;
    }
    // Screen mode shows every byte as its glyph; control characters are not carried out.
    Cell cell{std::uint8_t(ch & 0xFF), std::uint8_t(attr & 0xFF)};
    screen_write(screen_cur_row, screen_cur_col, &cell, 1);
    // The step ends in cursor_set, so in screen mode the hardware cursor follows every character.
    screen_cursor_step(STEP_RIGHT);
}

void write_blanks(std::int16_t count, std::int16_t attr) {
    if (count <= 0) return;
    attr = text_attr_or_default(attr);
    if (window_mode()) {
        cursor_follow = 0;
        for (std::int16_t i = 0; i < count; ++i) win_put_char(current_window, ' ', attr);
        cursor_follow = 1;
        cursor_update(current_window);
    } else {
        for (std::int16_t i = 0; i < count; ++i) write_char(' ', attr);
    }
}

void cursor_set(std::int16_t row, std::int16_t col) {
    // The values are stored as given; in window mode only the window's own cursor is normalised,
    // so the two can differ for a position outside the buffer.
    screen_cur_row = row;
    screen_cur_col = col;
    if (!window_mode()) {
        cursor_place(row, col);
        return;
    }
    // The current window may be a slot closed since it was selected; it has no cursor then.
    if (!win_is_open(current_window)) return;
    WindowTable[current_window].cur_row = row;
    WindowTable[current_window].cur_col = col;
    cursor_update(current_window);
}

std::int16_t win_cursor_set(std::int16_t w, std::int16_t row, std::int16_t col) {
    if (!win_is_open(w)) return -1;
    WindowTable[w].cur_row = row;
    WindowTable[w].cur_col = col;
    // When w is not the current window its new position stays as given here, and is normalised by
    // a later cursor_update or cursor_normalise on w.
    cursor_update(current_window);
    return 0;
}

void cursor_normalise(std::int16_t w) {
    if (!win_is_open(w)) return;
    WindowRecord& r = WindowTable[w];
    // The order matters: a column past the end moves the row on by one before the row wraps,
    // and a column before the start moves it back by one before a negative row wraps.
    if (r.cur_col >= r.buf_cols) {
        // In a buffer of 4 rows and 10 columns, (3, 12) becomes column 2 of row 4, which then
        // wraps to row 0. Column 25 also moves down just one row, to column 5.
        r.cur_col = std::int16_t(r.cur_col % r.buf_cols);
        ++r.cur_row;
    }
    if (r.cur_row >= r.buf_rows) r.cur_row = std::int16_t(r.cur_row % r.buf_rows);
    if (r.cur_col < 0) {
        // In the same buffer (0, -1) becomes column 9 of row -1, and the last step turns that into
        // row 3.
        r.cur_col = wrap_into(r.cur_col, r.buf_cols);
        --r.cur_row;
    }
    if (r.cur_row < 0) r.cur_row = wrap_into(r.cur_row, r.buf_rows);
}

void cursor_update(std::int16_t w) {
    if (!win_is_open(w)) return;
    cursor_normalise(w);
    // The cursor is already normalised at this point, so code that sets hold_screen still gets a
    // position inside the buffer, without any drawing.
    if (hold_screen) return;
    if (!(WindowTable[w].flags & WIN_SHOWN)) return;
    if (win_scroll_to_cursor(w)) {
        recompose_all(w);
        win_refresh(w);
    }
    // Only a displayed current window shows its cursor; a hidden one's would stand over
    // whatever the screen shows in its place.
    const WindowRecord& c = WindowTable[current_window];
    if (win_is_shown(current_window) && (c.flags & WIN_CURSOR))
        place_window_cursor(c);
    else
        cursor_hide();
}

// cursor_update can come back here through cursor_hide, but with 0, which takes the first branch
// and ends there. In window mode a positive value can therefore still hide the cursor, when the
// window is not displayed or lacks WIN_CURSOR.
void cursor_show(std::int16_t on) {
    if (on <= 0)
        cursor_place(CURSOR_HIDDEN_ROW, CURSOR_HIDDEN_COL);
    else if (window_mode())
        cursor_update(current_window);
    else
        cursor_place(screen_cur_row, screen_cur_col);
}

void cursor_hide() { cursor_show(0); }

std::int16_t screen_cursor_step(std::int16_t direction) {
    switch (direction) {
    case STEP_UP:
        screen_cur_row = screen_cur_row > 0 ? std::int16_t(screen_cur_row - 1) : LAST_SCREEN_ROW;
        break;
    case STEP_DOWN:
        screen_cur_row = screen_cur_row < LAST_SCREEN_ROW ? std::int16_t(screen_cur_row + 1) : 0;
        break;
    case STEP_LEFT:
        if (screen_cur_col > 0) {
            --screen_cur_col;
        } else {
            screen_cur_col = LAST_SCREEN_COL;
            screen_cur_row = screen_cur_row > 0 ? std::int16_t(screen_cur_row - 1) : LAST_SCREEN_ROW;
        }
        break;
    case STEP_RIGHT:
        if (screen_cur_col < LAST_SCREEN_COL) {
            ++screen_cur_col;
        } else {
            screen_cur_col = 0;
            screen_cur_row = screen_cur_row < LAST_SCREEN_ROW ? std::int16_t(screen_cur_row + 1) : 0;
        }
        break;
    default:
        return -1;
    }
    // In window mode this also moves the current window's cursor: the step wraps at the edges of
    // the screen, and the result is then normalised into the buffer.
    cursor_set(screen_cur_row, screen_cur_col);
    return 0;
}

void win_clear() {
    if (window_mode())
        win_clear_window(current_window, -1);
    else
        win_clear_attr(screen_fill_attr);
}

void win_clear_attr(std::int16_t attr) {
    if (window_mode()) {
        win_clear_window(current_window, attr);
    } else {
        if (attr == -1) attr = screen_fill_attr;
        // Both corners are inclusive, so the area is the full screen; the ScreenImage keeps its
        // cells.
        screen_scroll_up(0, 0, LAST_SCREEN_ROW, LAST_SCREEN_COL, 0, attr);
    }
    // win_clear_window resets the window's own cursor but not the screen cursor variables; this
    // call brings them to (0, 0) in both modes.
    cursor_set(0, 0);
}

void win_clear_window(std::int16_t w, std::int16_t attr) {
    if (!win_is_open(w)) return;
    WindowRecord& r = WindowTable[w];
    if (attr == -1) attr = r.fill_attr;
    win_buffer_clear(w, attr);
    // The view goes back together with the cursor and before the redraw, so that the redraw
    // already starts from the top left of the buffer.
    r.cur_col = r.cur_row = r.view_row = r.view_col = 0;
    if (r.flags & WIN_SHOWN) {
        recompose_all(w);
        win_refresh(w);
        // w's cursor needs no normalising at (0, 0); the call is for the current window, whose
        // hardware cursor is placed again after the redraw.
        cursor_update(current_window);
    }
}

void output_reset() {
    straight_to_screen = 0;
    screen_cur_row = 0;
    screen_cur_col = 0;
    cursor_follow = 1;
}

}  // namespace quorin
