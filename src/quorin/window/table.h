// SPDX-License-Identifier: MIT
// The window table and the lifecycle of a window: create, show, select, hide, move, close.
// A window is named by its handle, its index in WindowTable; 0 is the base window.
#pragma once

#include <cstdint>

#include <quorin/console/types.h>

namespace quorin {

constexpr std::uint16_t WIN_OPEN = 0x0001;      // slot in use; managed here, never passed by callers
constexpr std::uint16_t WIN_BORDER = 0x0002;
constexpr std::uint16_t WIN_SHOWN = 0x0004;
constexpr std::uint16_t WIN_CURSOR = 0x0008;
constexpr std::uint16_t WIN_SCROLL = 0x0010;
constexpr std::uint16_t WIN_BORDER_STYLE = 0x0060;  // BoxStyle number in bits 5-6
constexpr std::uint16_t WIN_TERMINAL = 0x0080;
constexpr std::uint16_t WIN_INSERT = 0x0100;
constexpr std::uint16_t WIN_WRAP = 0x0200;
constexpr std::uint16_t WIN_MARGINS = 0x0800;
constexpr std::uint16_t WIN_FIXED = 0x1000;
constexpr std::uint16_t WIN_EFFECT = 0x6000;  // opening and closing effect in bits 13-14

constexpr std::uint16_t EFFECT_NONE = 0x0000;
constexpr std::uint16_t EFFECT_EXPLODE = 0x2000;
constexpr std::uint16_t EFFECT_GROW = 0x4000;
constexpr std::uint16_t EFFECT_SLIDE = 0x6000;

constexpr int WIN_BORDER_STYLE_SHIFT = 5;
// The flag bits that select BoxStyle `style` (BOX_DOUBLE, BOX_SINGLE, BOX_MIXED) for the border.
constexpr std::uint16_t win_border_style(int style) {
    return std::uint16_t((style << WIN_BORDER_STYLE_SHIFT) & WIN_BORDER_STYLE);
}

struct WindowRecord {
    std::uint16_t flags = 0;
    std::int16_t top = 0, left = 0, bottom = 0, right = 0;  // border included
    std::uint8_t fill_char = 0;
    std::int16_t border_attr = 0;
    std::int16_t fill_attr = 0;
    std::int16_t text_attr = 0;   // attribute type 3
    std::int16_t edit_attr = 0;   // attribute type 1
    std::int16_t field_attr = 0;  // attribute type 2
    std::int16_t title_attr = 0;
    const char* title = nullptr;  // belongs to the caller and must outlive the window
    std::int16_t buf_cols = 0, buf_rows = 0;
    std::int16_t cur_col = 0, cur_row = 0;    // cursor, in buffer coordinates
    std::int16_t view_row = 0, view_col = 0;  // first buffer row and column shown
    Cell* buffer = nullptr;  // buf_rows x buf_cols cells, owned from creation to win_close
    std::int16_t left_margin = 0, right_margin = 0;
};

constexpr int WINDOW_COUNT = 51;  // handles 0-50

extern WindowRecord WindowTable[WINDOW_COUNT];
extern std::int16_t current_window;
extern std::int16_t open_count;           // windows in use among handles 1-50
extern std::uint16_t default_win_flags;   // flags of win_create_default

// Creates a window: the new handle (1-50, lowest free first), or -1. scheme is 0-9, or -1 for
// handle mod 10; the low 8 bits of fill_char are kept. The first window created while none is
// in use captures the screen as the background. -1 (nothing created) for corners off the
// screen or too close for the border, a full table, a scheme outside 0-9 other than -1, or a
// buffer that cannot be allocated. A caller's WIN_OPEN bit is ignored. The title belongs to
// the caller; the buffer belongs to the window until win_close.
std::int16_t win_create(std::int16_t top, std::int16_t left, std::int16_t bottom, std::int16_t right,
                        const char* title, std::uint16_t flags, std::int16_t buf_rows,
                        std::int16_t buf_cols, std::int16_t scheme, std::int16_t fill_char);
// win_create_sized: win_create with scheme -1 and fill character space; win_create_default:
// also with the flags default_win_flags and buffers of the inner size.
std::int16_t win_create_sized(std::int16_t top, std::int16_t left, std::int16_t bottom,
                              std::int16_t right, const char* title, std::uint16_t flags,
                              std::int16_t buf_rows, std::int16_t buf_cols);
std::int16_t win_create_default(std::int16_t top, std::int16_t left, std::int16_t bottom,
                                std::int16_t right, const char* title);
// Builds window 0, the whole screen, from the screen-level attributes; called by screen_open.
void win_create_base();
// Fills a free slot 1-50 (buffers raised to the inner size, margins, attributes, a zero-filled
// buffer); 0, or -1 (nothing changed) when the slot is in use, is the base window or outside
// the table, the corners are ones win_create refuses, or the buffer cannot be allocated.
std::int16_t win_setup(std::int16_t handle, std::uint16_t flags, std::int16_t top, std::int16_t left,
                       std::int16_t bottom, std::int16_t right, std::int16_t fill_char,
                       std::int16_t fill_attr, std::int16_t border_attr, std::int16_t text_attr,
                       std::int16_t edit_attr, std::int16_t field_attr, std::int16_t title_attr,
                       const char* title, std::int16_t buf_rows, std::int16_t buf_cols);
// Marks the slot in use, clears its buffer and makes it current; a WIN_SHOWN window is put on
// top of the stack and plays its opening effect. 0, or -1, changing nothing, when the slot is
// already in use, has not been filled by win_setup since it was last closed (or ever), or is the
// base window or outside the table.
std::int16_t win_open(std::int16_t handle);
// Displays a window: on top of the stack the first time, at its old stack place after a hide;
// plays its opening effect. 0 (also when already displayed); -1 when not open.
std::int16_t win_show(std::int16_t handle);
// Takes a window off the screen, keeping its stack place; plays its closing effect. A current
// window stays current with the cursor hidden. 0; -1 when not open.
std::int16_t win_hide(std::int16_t handle);
// Makes a window current. A displayed window that is not current or not at the top of the
// stack is raised and its rectangle redrawn; any other window in the stack only moves to the
// top. Its cursor becomes the screen cursor. Returns the previous current window; -1 when not
// open.
std::int16_t win_select(std::int16_t handle);
// Moves a displayed window to new corners (never larger than its buffer), closing and opening
// it with its effects, at its stack place. 0; -1 when not displayed; -2 for corners that
// win_create would refuse.
std::int16_t win_move(std::int16_t handle, std::int16_t top, std::int16_t left, std::int16_t bottom,
                      std::int16_t right);
// Closes a window and frees its buffer; a displayed window plays its closing effect, and when it
// was current the window at the top of the stack is selected. 0; -1 when not open.
std::int16_t win_close(std::int16_t handle);
// With close 1, closes every window of the stack from the top down (windows never displayed
// stay open), with any other value none; then shows the cursor and parks it at row 23, column 0.
void win_close_all(std::int16_t close);

// Small queries used throughout the layer.
bool win_is_open(std::int16_t handle);        // a handle 1-50 whose slot is in use
bool win_is_shown(std::int16_t handle);       // open and WIN_SHOWN
std::int16_t win_border_width(const WindowRecord& w);  // 1 with WIN_BORDER, else 0
Rect win_rect(const WindowRecord& w);                  // the corners, border included
std::int16_t win_inner_width(const WindowRecord& w);
std::int16_t win_inner_height(const WindowRecord& w);

// Frees every buffer and gives the table and its globals their initial values.
void window_table_reset();

}  // namespace quorin
