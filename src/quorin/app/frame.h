// SPDX-License-Identifier: MIT
// The editor's fixed frame: the title box across rows 0-2 with the date, the title and a
// running clock, the status box across rows 22-24, and the choice between the colour and the
// monochrome attribute set that everything else of the editor draws with.
#pragma once

#include <cstdint>

#include <quorin/console/types.h>
#include <quorin/window/border.h>
#include <quorin/window/table.h>

namespace quorin {

// Every window of the editor (the banner and the three pages) stands between the two boxes,
// with a single-line border, cannot be moved by the operator, opens with the explode effect
// and is created hidden.
constexpr std::int16_t EDITOR_WINDOW_TOP = 3;
constexpr std::int16_t EDITOR_WINDOW_LEFT = 0;
constexpr std::int16_t EDITOR_WINDOW_BOTTOM = 21;
constexpr std::int16_t EDITOR_WINDOW_RIGHT = 79;
constexpr std::uint16_t EDITOR_WINDOW_FLAGS =
    WIN_BORDER | win_border_style(BOX_SINGLE) | WIN_FIXED | EFFECT_EXPLODE;
static_assert(EDITOR_WINDOW_FLAGS == 0x3022);

// Creates one hidden editor window (banner or page) and returns its handle, or -1 when the
// window table is full.
std::int16_t editor_window_create();

constexpr std::int16_t FRAME_CLOCK_ROW = 1;
constexpr std::int16_t FRAME_CLOCK_COL = 69;
constexpr std::int16_t FRAME_DATE_COL = 3;
constexpr std::int16_t FRAME_TITLE_COL = 16;
constexpr std::int16_t FRAME_STATUS_ROW = 23;
// The key hints of the status line, "[PGDN] = Next Page  [ESC] To Exit", stand in columns
// 44-76 of its row.
constexpr std::int16_t FRAME_HINTS_COL = 44;
constexpr std::int16_t FRAME_HINTS_WIDTH = 33;
constexpr char FRAME_VERSION[] = "Ver 3.1";

// The two attribute sets everything of the editor draws with.
enum class AttributeSet { COLOUR, MONOCHROME };

// Chooses the attribute set (`asked`, or the monochrome set on a monochrome adapter whatever
// was asked), draws both boxes, shows the date and the time, and installs clock_idle_hook as
// the keyboard's idle hook, run as each second begins, and frame_mouse_hook as its mouse hook.
// Call once, after the screen is cleared and before any window is open, so that everything
// goes straight to the screen.
void frame_setup(AttributeSet asked);

// True when frame_setup chose the monochrome attribute set.
bool frame_monochrome();

// The title line on row 1 and the key hints of the status line on row 23.
void frame_title_draw();
void frame_status_draw();

// The editor's mouse: the wheel turned down is PgDn; a left click on a key hint of the status
// line ("[PGDN]", "[ESC]", wherever row 23 shows one at the time) is that key; any other left
// click is handed on as it is (the form takes one on a field); every other event is dropped, so
// that no release or other button reaches a "Press any key".
KeyCode frame_mouse_hook(KeyCode event);

// Fills `buffer` (at least 12 bytes) with the time as HH:MM:SS.hh, leading zeros included.
void time_text(char* buffer);
// Fills `buffer` (at least 9 bytes) with the date as MM/DD/YY, leading zeros included.
void date_text(char* buffer);

// The idle hook: redraws the clock at row 1, column 69 when its second has changed since the
// last redraw, and gives the cursor and straight_to_screen back as it found them.
void clock_idle_hook();

// Forgets the last drawn clock text and the chosen attribute set.
void frame_reset();

}  // namespace quorin
