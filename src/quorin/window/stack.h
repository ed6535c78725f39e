// SPDX-License-Identifier: MIT
// The window stack and the composition of the screen in memory: the BackgroundImage with the
// displayed windows laid over it, bottom to top, gives the ScreenImage; only rectangles and
// cells that changed are written to the screen.
#pragma once

#include <array>
#include <cstdint>

#include <quorin/console/types.h>
#include <quorin/window/table.h>

namespace quorin {

using ScreenCells = std::array<Cell, SCREEN_CELLS>;

extern ScreenCells ScreenImage;
extern ScreenCells BackgroundImage;
extern std::int16_t WindowStack[WINDOW_COUNT];  // positions 1..stack_count, bottom to top
extern std::int16_t stack_count;
extern std::int16_t overlap_check;  // 1: cell_visible looks at the windows above
extern std::int16_t hold_screen;    // 1: win_refresh and win_refresh_up do nothing

// Puts w at position stack_count, moving it up when it is already in the stack. A new window
// is added by raising stack_count first, then calling this.
void stack_raise(std::int16_t w);
// 1 when w is among positions 1 to stack_count, else 0.
std::int16_t stack_contains(std::int16_t w);
// Takes w out of the stack, moving the entries above it down; the caller lowers stack_count.
void stack_remove(std::int16_t w);
// Compose every displayed window of the stack (all, or all but w) into the ScreenImage, bottom
// to top, with borders. Neither restores any background; recompose_all ignores its argument.
void recompose_others(std::int16_t w);
void recompose_all(std::int16_t w);
// Copies the visible part of w's buffer (cut to the screen) into the ScreenImage, first clamping
// the view offsets into the buffer and storing them back; the border is not touched. Returns 0.
std::int16_t win_compose(std::int16_t w);
// Copies the BackgroundImage under w's rectangle (border included, cut to the screen) into the
// ScreenImage; the screen is not written.
void win_restore_background(std::int16_t w);
// Write w's rectangle from the ScreenImage to the screen, one run per row, top row first or
// bottom row first; nothing while hold_screen is set.
void win_refresh(std::int16_t w);
void win_refresh_up(std::int16_t w);
// 1 when no displayed window above w in the stack covers the screen cell (border included), or
// when overlap_check is off; 0 when one does, or when w is not in the stack at all.
std::int16_t cell_visible(std::int16_t w, std::int16_t row, std::int16_t col);
// Moves w's view so that its cursor is inside it: across in steps of 8 columns (1 in windows
// narrower than 8), down or up just far enough. 1 when the view changed, else 0; the caller
// then recomposes and refreshes.
std::int16_t win_scroll_to_cursor(std::int16_t w);

// Empties both images and the stack and gives the flags their initial values.
void window_stack_reset();

}  // namespace quorin
