// The window stack and the composition of the screen in memory: the BackgroundImage with the
// displayed windows laid over it, bottom to top, gives the ScreenImage; only rectangles and
// cells that changed are written to the screen.
#pragma once

#include <array>
#include <cstdint>

#include "console/types.h"
#include "window/table.h"

namespace quorin {

using ScreenCells = std::array<Cell, SCREEN_CELLS>;

extern ScreenCells ScreenImage;
extern ScreenCells BackgroundImage;
extern std::int16_t WindowStack[WINDOW_COUNT];  // positions 1..stack_count, bottom to top
extern std::int16_t stack_count;
extern std::int16_t overlap_check;  // 1: cell_visible looks at the windows above
extern std::int16_t hold_screen;    // 1: win_refresh and win_refresh_up do nothing

void stack_raise(std::int16_t w);
std::int16_t stack_contains(std::int16_t w);
void stack_remove(std::int16_t w);
void recompose_others(std::int16_t w);
void recompose_all(std::int16_t w);
std::int16_t win_compose(std::int16_t w);
void win_restore_background(std::int16_t w);
void win_refresh(std::int16_t w);
void win_refresh_up(std::int16_t w);
std::int16_t cell_visible(std::int16_t w, std::int16_t row, std::int16_t col);
std::int16_t win_scroll_to_cursor(std::int16_t w);

void window_stack_reset();

}  // namespace quorin
