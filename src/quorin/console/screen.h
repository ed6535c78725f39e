// SPDX-License-Identifier: MIT
// Adapter detection and the screen writer: the only code that touches screen memory, the CRT
// status port and the video services of the virtual PC.
#pragma once

#include <cstdint>

#include <quorin/console/types.h>

namespace quorin {

// Console settings, changed only by screen_open.
extern std::uint16_t video_segment;  // B800h colour, B000h monochrome
extern std::uint16_t status_port;    // CRT status port polled in transfer mode 2
extern std::int16_t VC_VIO;          // 1 plain copy, 2 copy synchronised with the retrace

constexpr std::int16_t VC_VIO_PLAIN = 1;
constexpr std::int16_t VC_VIO_RETRACE = 2;

// Adapter kinds returned by video_adapter_kind.
constexpr std::int16_t ADAPTER_EGA_COLOUR = -2;
constexpr std::int16_t ADAPTER_EGA_MONO = -1;
constexpr std::int16_t ADAPTER_MONO = 0;
constexpr std::int16_t ADAPTER_CGA = 1;

// Starts the layer: creates the base window 0, detects the adapter, sets the console settings
// (and the monochrome colour schemes where needed), then captures the screen (capture non-zero)
// or clears it.
void screen_open(std::int16_t capture);

// -2 EGA-class colour, -1 EGA-class monochrome, 0 monochrome adapter, 1 colour graphics adapter.
std::int16_t video_adapter_kind();

// Copies the monochrome scheme table over the colour scheme table.
void colours_to_mono();

// Copy `count` cells between the screen, from (row, col) on, and the caller's array. Ends the
// program through fatal_error when VC_VIO is neither 1 nor 2.
void screen_read(std::int16_t row, std::int16_t col, Cell* cells, std::int16_t count);
void screen_write(std::int16_t row, std::int16_t col, const Cell* cells, std::int16_t count);

// Reads the whole screen into the ScreenImage and copies that into the BackgroundImage.
void screen_capture();

// Scroll a screen rectangle up or down by `rows` (0 blanks it) in a fill attribute; a
// rectangle reaching past column 79 is cut there.
void screen_scroll_up(std::int16_t top, std::int16_t left, std::int16_t bottom, std::int16_t right,
                      std::int16_t rows, std::int16_t attr);
void screen_scroll_down(std::int16_t top, std::int16_t left, std::int16_t bottom, std::int16_t right,
                        std::int16_t rows, std::int16_t attr);

// Places the hardware cursor; row 25, column 81 hides it.
void cursor_place(std::int16_t row, std::int16_t col);

// Gives the terminal back, prints "\nTERMINAL ERROR: <message>\n" on standard output and ends
// the program with status 1.
[[noreturn]] void fatal_error(const char* message);

// Initial console settings.
void screen_reset();

}  // namespace quorin
