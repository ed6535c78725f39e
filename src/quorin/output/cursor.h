// SPDX-License-Identifier: MIT
// Cursors and character output: every string, character and blank the system shows passes
// through here, into a window (window mode) or straight onto the screen (screen mode).
//
// The mode is decided afresh by every call. Window mode: at least one window is open and
// straight_to_screen is 0; output goes into the current window's buffer and, cell by cell,
// into the ScreenImage and onto the screen. Screen mode: output goes straight to the screen at
// the screen cursor, every byte shown as its glyph, the ScreenImage untouched. win_write and
// win_write_attr always write into the window they are given. An attribute of -1 means the
// window's text_attr in window mode and screen_text_attr in screen mode. Texts are
// zero-terminated and belong to the caller. Nothing here touches the buffer of a window that
// is not open, even while current_window still names its slot after win_close.
#pragma once

#include <cstdint>

namespace quorin {

extern std::int16_t straight_to_screen;  // non-zero: screen mode even while windows are open
extern std::int16_t screen_cur_row;      // the screen cursor, and the last cursor set
extern std::int16_t screen_cur_col;
extern std::int16_t cursor_follow;       // 1: win_put_char places the hardware cursor per character

// Window mode: at least one window open and straight_to_screen 0.
bool window_mode();

// Puts text into window w from (row, col) in w's text_attr (window mode) or screen_text_attr
// (screen mode), then places the hardware cursor for the current window. A (row, col) outside
// the buffer is brought into it (cursor_normalise), and text that passes the end of a row goes
// on at the start of the next. Nothing happens for a window that is not open.
void win_write(std::int16_t w, std::int16_t row, std::int16_t col, const char* text);
// As win_write, in the given attribute.
void win_write_attr(std::int16_t w, std::int16_t row, std::int16_t col, const char* text,
                    std::int16_t attr);
// cursor_set (row, col), then the text at the cursor, in the default or the given attribute.
void write_at(std::int16_t row, std::int16_t col, const char* text);
void write_at_attr(std::int16_t row, std::int16_t col, const char* text, std::int16_t attr);
// The text at the cursor (the current window's, or the screen cursor): the hardware cursor
// is placed once, after the whole text.
void write_string(const char* text);
void write_string_attr(const char* text, std::int16_t attr);
// One character (low byte of ch) at the cursor, which then moves on; in screen mode the cursor
// wraps from the end of a row to the next and from (24, 79) to (0, 0).
void write_char(std::int16_t ch, std::int16_t attr);
// count spaces at the cursor; nothing for a count of 0 or less.
void write_blanks(std::int16_t count, std::int16_t attr);
// Sets screen_cur_row and screen_cur_col, and the current window's cursor in window mode
// (normalised, hardware cursor placed); in screen mode places the hardware cursor there.
void cursor_set(std::int16_t row, std::int16_t col);
// Sets window w's cursor and places the hardware cursor for the current window: 0, or -1
// without change when w is not open.
std::int16_t win_cursor_set(std::int16_t w, std::int16_t row, std::int16_t col);
// Normalises w's cursor (cursor_normalise) and, unless hold_screen is set or w is not shown,
// scrolls w's view to it (redrawing w when the view moved) and places the hardware cursor on
// the current window's cursor, or hides it when that window has no WIN_CURSOR.
void cursor_update(std::int16_t w);
// on > 0 shows the hardware cursor at the cursor of the mode; otherwise hides it (25, 81).
void cursor_show(std::int16_t on);
void cursor_hide();
// Moves the screen cursor one cell, wrapping around the screen, then cursor_set there: 0, or
// -1 without change for a direction other than 1 up, 2 down, 3 left, 4 right.
std::int16_t screen_cursor_step(std::int16_t direction);  // 1 up, 2 down, 3 left, 4 right
// Clears the current window (win_clear_window with its fill_attr), or the whole screen in
// screen_fill_attr without touching the ScreenImage.
void win_clear();
// As win_clear in the given attribute, then cursor_set (0, 0).
void win_clear_attr(std::int16_t attr);
// Every cell of w becomes fill_char in attr (-1: fill_attr); cursor and view go to (0, 0); a
// shown window is redrawn. Nothing happens for a window that is not open.
void win_clear_window(std::int16_t w, std::int16_t attr);

// Brings window w's cursor back into its buffer: a column past the end continues at the start
// of the next row, a row past the end on row 0, a column left of 0 at the end of the row above,
// a row above 0 on the last row; one further out wraps round as often as it takes (row 9 of a
// 4-row buffer is row 1). Does nothing for a window that is not open.
void cursor_normalise(std::int16_t w);

// Gives the four globals above their initial values.
void output_reset();

}  // namespace quorin
