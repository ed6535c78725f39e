// Cursors and character output: every string, character and blank the system shows passes
// through here, into a window (window mode) or straight onto the screen (screen mode).
#pragma once

#include <cstdint>

namespace quorin {

extern std::int16_t straight_to_screen;  // non-zero: screen mode even while windows are open
extern std::int16_t screen_cur_row;      // the screen cursor, and the last cursor set
extern std::int16_t screen_cur_col;
extern std::int16_t cursor_follow;       // 1: win_put_char places the hardware cursor per character

// Window mode: at least one window open and straight_to_screen 0.
bool window_mode();

void win_write(std::int16_t w, std::int16_t row, std::int16_t col, const char* text);
void win_write_attr(std::int16_t w, std::int16_t row, std::int16_t col, const char* text,
                    std::int16_t attr);
void write_at(std::int16_t row, std::int16_t col, const char* text);
void write_at_attr(std::int16_t row, std::int16_t col, const char* text, std::int16_t attr);
void write_string(const char* text);
void write_string_attr(const char* text, std::int16_t attr);
void write_char(std::int16_t ch, std::int16_t attr);
void write_blanks(std::int16_t count, std::int16_t attr);
void cursor_set(std::int16_t row, std::int16_t col);
std::int16_t win_cursor_set(std::int16_t w, std::int16_t row, std::int16_t col);
void cursor_update(std::int16_t w);
void cursor_show(std::int16_t on);
void cursor_hide();
std::int16_t screen_cursor_step(std::int16_t direction);  // 1 up, 2 down, 3 left, 4 right
void win_clear();
void win_clear_attr(std::int16_t attr);
void win_clear_window(std::int16_t w, std::int16_t attr);

// Brings window w's cursor back into its buffer: a column past the end continues at the start
// of the next row, a row past the end on row 0, a column left of 0 at the end of the row above,
// a row above 0 on the last row. Does nothing for a window that is not open.
void cursor_normalise(std::int16_t w);

// Gives the four globals above their initial values.
void output_reset();

}  // namespace quorin
