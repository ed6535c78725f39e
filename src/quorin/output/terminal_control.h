// SPDX-License-Identifier: MIT
// Terminal control characters and cursor keys in WIN_TERMINAL windows, line opening in insert
// mode, paragraph mode and word wrap. Called from win_put_char; all cell moves stay inside the
// window's buffer, and nothing is done for a window that is not open.
#pragma once

#include <cstdint>

namespace quorin {

constexpr int TAB_STOP_COUNT = 20;

extern std::int16_t tab_count;       // entries of tab_stops in use; a larger count reads no further
extern std::int16_t tab_stops[TAB_STOP_COUNT];  // columns; entry 0 is never chosen
// 1 (initially): a carriage return also moves to the next row, so text ends its lines with
// "\r" alone; a line feed only moves down, in the same column.
extern std::int16_t cr_newline;
extern std::int16_t paragraph_mode;  // 1: a line feed becomes a space; 0 initially
extern std::int16_t lf_pending;      // set when paragraph mode turned a line feed into a space

// Carries out a control character or cursor key (8 backspace, 9 tab, 10 line feed, 13
// carriage return, 328 up, 331 left, 333 right, 336 down) on w's cursor; under WIN_INSERT a
// carriage return opens a line. Cursor moves are not bounded here: the next normalisation
// brings the cursor back into the buffer. Returns the redraw flag (1: recompose and refresh w).
std::int16_t win_control(std::int16_t w, std::int16_t ch, std::int16_t attr);
// The paragraph-mode step for an ordinary character: keeps its low 7 bits; a space after a
// pending line feed first ends the line. Returns the redraw flag.
std::int16_t paragraph_step(std::int16_t w, std::int16_t& ch, std::int16_t attr);
// Moves the word just completed at the line end to the start of the next line, with the rest
// of the buffer following it; past the last row it scrolls (WIN_SCROLL) or goes to the start
// of row 0. The cursor ends on the word's last character.
void word_wrap(std::int16_t w);

// Gives the settings above their initial values.
void terminal_control_reset();

}  // namespace quorin
