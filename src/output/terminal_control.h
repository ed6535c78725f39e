// Terminal control characters and cursor keys in WIN_TERMINAL windows, line opening in insert
// mode, paragraph mode and word wrap.
#pragma once

#include <cstdint>

namespace quorin {

constexpr int TAB_STOP_COUNT = 20;

extern std::int16_t tab_count;
extern std::int16_t tab_stops[TAB_STOP_COUNT];
extern std::int16_t cr_newline;      // 1: a carriage return also moves to the next row
extern std::int16_t paragraph_mode;  // 1: a line feed becomes a space
extern std::int16_t lf_pending;      // set when paragraph mode turned a line feed into a space

// Carries out a control character or cursor key (8, 9, 10, 13, 328, 331, 333, 336); returns
// the redraw flag.
std::int16_t win_control(std::int16_t w, std::int16_t ch, std::int16_t attr);
// The paragraph-mode step for an ordinary character: keeps its low 7 bits; returns the redraw flag.
std::int16_t paragraph_step(std::int16_t w, std::int16_t& ch, std::int16_t attr);
// Moves the word just completed at the line end to the start of the next line.
void word_wrap(std::int16_t w);

void terminal_control_reset();

}  // namespace quorin
