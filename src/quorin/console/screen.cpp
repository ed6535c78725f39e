// SPDX-License-Identifier: MIT
#include <quorin/console/screen.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <quorin/console/colours.h>
#include <quorin/console/pc.h>
#include <quorin/output/cursor.h>
#include <quorin/window/stack.h>
#include <quorin/window/table.h>

namespace quorin {

// Moves cells between callers' arrays and the virtual PC's screen memory in a way chosen for the
// detected adapter. screen_open sets the transfer mode, segment and status port, and screen_read
// and screen_write then check the mode, clip the run and copy it, either as one block or cell by
// cell in step with the retrace. Scrolling and cursor placement go to the BIOS services instead.
// An invalid mode ends the program through fatal_error.
std::uint16_t video_segment;
std::uint16_t status_port;
std::int16_t VC_VIO;

namespace {

constexpr std::uint16_t SEGMENT_COLOUR = 0xB800;
constexpr std::uint16_t SEGMENT_MONO = 0xB000;
constexpr std::uint8_t EGA_COLOUR_BIT = 0x01;
constexpr std::uint8_t RETRACE_BIT = 0x01;

std::size_t cell_index(std::int16_t row, std::int16_t col) {
    return std::size_t(row) * SCREEN_COLS + std::size_t(col);
}

// A run that starts or ends off the screen is cut to the screen, so no transfer ever reaches
// outside screen memory; callers keep their runs on the screen anyway.
bool clip_run(std::int16_t row, std::int16_t col, std::int16_t& count, std::size_t& start) {
    // A run that starts off the screen is dropped whole, even if later cells would lie on it;
    // `start` is then left unset.
    if (count <= 0 || row < 0 || col < 0 || row >= SCREEN_ROWS || col >= SCREEN_COLS) return false;
    start = cell_index(row, col);
    // The cut is at the end of screen memory, not of the row: 10 cells from (0, 75) run on into
    // row 1, while from (24, 75) start is 1995 and count becomes 5.
    count = std::int16_t(std::min<std::size_t>(std::size_t(count), SCREEN_CELLS - start));
    return true;
}

// Mode 2: each cell waits for the start of a display retrace (bit 0 of the status port going
// from 0 to 1) before it is moved, so the transfer never shows snow on a colour adapter.
void wait_for_retrace() {
    // Lets a retrace already under way finish, so that the second loop catches the beginning of a
    // new one. As port_in flips the bit on each read, both loops together take two or three reads.
    while (port_in(status_port) & RETRACE_BIT) {
    }
    while (!(port_in(status_port) & RETRACE_BIT)) {
    }
}

// Called before clipping, so a bad mode is reported even for a run that would move nothing.
void check_transfer_mode() {
    if (VC_VIO != VC_VIO_PLAIN && VC_VIO != VC_VIO_RETRACE) fatal_error("Invalid Video I/O Mode (VC_VIO)");
}

}  // namespace

void screen_reset() {
    video_segment = SEGMENT_COLOUR;
    status_port = PORT_CRT_STATUS_COLOUR;
    VC_VIO = VC_VIO_RETRACE;
}

namespace {
// Without this, VC_VIO would start as 0, which check_transfer_mode rejects.
const bool screen_initialised = (screen_reset(), true);
}

std::int16_t video_adapter_kind() {
    // Only the two video bits decide: 30h is monochrome, 10h and 20h both fall to the default, and
    // 00h needs the EGA byte to tell colour from monochrome.
    switch (bios_equipment_word() & EQUIPMENT_VIDEO_MASK) {
        case EQUIPMENT_VIDEO_EGA:
            return (bios_ega_info() & EGA_COLOUR_BIT) ? ADAPTER_EGA_COLOUR : ADAPTER_EGA_MONO;
        case EQUIPMENT_VIDEO_MONO: return ADAPTER_MONO;
        default: return ADAPTER_CGA;
    }
}

void colours_to_mono() {
    // The size is that of the destination, so the monochrome table must be no smaller.
    std::memcpy(colour_scheme_table, mono_scheme_table, sizeof colour_scheme_table);
}

void screen_open(std::int16_t capture) {
    win_create_base();
    switch (video_adapter_kind()) {
        // Both EGA cases leave the segment and status port as they were; after screen_reset these
        // are the colour values.
        case ADAPTER_EGA_COLOUR: VC_VIO = VC_VIO_PLAIN; break;
        case ADAPTER_EGA_MONO:
            VC_VIO = VC_VIO_PLAIN;
            colours_to_mono();
            break;
        case ADAPTER_MONO:
            VC_VIO = VC_VIO_PLAIN;
            video_segment = SEGMENT_MONO;
            status_port = PORT_CRT_STATUS_MONO;
            colours_to_mono();
            break;
        default:
            VC_VIO = VC_VIO_RETRACE;
            video_segment = SEGMENT_COLOUR;
            status_port = PORT_CRT_STATUS_COLOUR;
            break;
    }
    pc.video_segment = video_segment;
    // Comes after the settings because screen_capture reads through screen_read, which depends on
    // VC_VIO.
    if (capture)
        screen_capture();
    else
        win_clear();
}

void screen_read(std::int16_t row, std::int16_t col, Cell* cells, std::int16_t count) {
    check_transfer_mode();
    std::size_t start = 0;
    if (!clip_run(row, col, count, start)) return;
    if (VC_VIO == VC_VIO_PLAIN) {
        std::memcpy(cells, &pc.video[start], std::size_t(count) * sizeof(Cell));
        return;
    }
    for (std::int16_t i = 0; i < count; ++i) {
        wait_for_retrace();
        cells[i] = pc.video[start + std::size_t(i)];
    }
}

void screen_write(std::int16_t row, std::int16_t col, const Cell* cells, std::int16_t count) {
    check_transfer_mode();
    std::size_t start = 0;
    if (!clip_run(row, col, count, start)) return;
    if (VC_VIO == VC_VIO_PLAIN) {
        std::memcpy(&pc.video[start], cells, std::size_t(count) * sizeof(Cell));
        return;
    }
    for (std::int16_t i = 0; i < count; ++i) {
        wait_for_retrace();
        pc.video[start + std::size_t(i)] = cells[i];
    }
}

void screen_capture() {
    for (std::int16_t row = 0; row < SCREEN_ROWS; ++row)
        screen_read(row, 0, &ScreenImage[cell_index(row, 0)], SCREEN_COLS);
    BackgroundImage = ScreenImage;
}

void screen_scroll_up(std::int16_t top, std::int16_t left, std::int16_t bottom, std::int16_t right,
                      std::int16_t lines, std::int16_t attr) {
    // The BIOS call takes lines and attribute first. Only the right edge is cut here, 85 becoming
    // 79; the scroll service clips the rest.
    bios_scroll_up(lines, attr, top, left, bottom, std::min<std::int16_t>(right, SCREEN_COLS - 1));
}

void screen_scroll_down(std::int16_t top, std::int16_t left, std::int16_t bottom, std::int16_t right,
                        std::int16_t lines, std::int16_t attr) {
    bios_scroll_down(lines, attr, top, left, bottom, std::min<std::int16_t>(right, SCREEN_COLS - 1));
}

void cursor_place(std::int16_t row, std::int16_t col) { bios_set_cursor(row, col); }

void fatal_error(const char* message) {
    // The terminal is given back first, so that the message is not printed while the presenter
    // still holds the screen.
    pc_leave();
    std::printf("\nTERMINAL ERROR: %s\n", message);
    std::fflush(stdout);
    // std::exit does not unwind the stack, so destructors of the callers' local objects do not
    // run.
    std::exit(1);
}

}  // namespace quorin
