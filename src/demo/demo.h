// SPDX-License-Identifier: MIT
// quorin-demo: a tour of the user-interface library, one screen per capability, reached from
// a menu window. Every screen owns the windows it creates and closes them when Esc leaves it,
// and puts back every global setting it changed (hooks, move key, paragraph mode, ...), so the
// screens can be visited in any order and any number of times.
#pragma once

#include <cstdint>
#include <vector>

#include <quorin/console/types.h>

namespace quorin {

// The frame of the demo: a title line on row 0 and a status line naming the keys on row 24.
// Screens place their windows between them.
constexpr std::int16_t DEMO_TITLE_ROW = 0;
constexpr std::int16_t DEMO_STATUS_ROW = 24;
constexpr std::int16_t DEMO_FIRST_ROW = 1;
constexpr std::int16_t DEMO_LAST_ROW = 23;

constexpr std::int16_t DEMO_BAR_ATTR = 0x70;     // black on white: title and status line
constexpr std::int16_t DEMO_BAR_KEY_ATTR = 0x74; // red on white: the key names in the status line

// Creates the title and status windows; call once, right after screen_open.
void demo_frame_open();
// Shows `title` centred in the title line (the text stays the caller's).
void demo_title(const char* title);
// Shows the status line. Words between "<" and ">" are key names and stand out in colour, as
// in "<Esc> back"; the brackets are not shown.
void demo_status(const char* keys);

// Every window a screen creates, closed in reverse order when the screen is left.
class DemoWindows {
public:
    DemoWindows() = default;
    DemoWindows(const DemoWindows&) = delete;
    DemoWindows& operator=(const DemoWindows&) = delete;
    ~DemoWindows();
    // Keeps `handle` (a result of win_create) for closing and returns it; -1 is passed through.
    std::int16_t keep(std::int16_t handle);

private:
    std::vector<std::int16_t> handles_;
};

// Gives a global its old value back when the scope ends, for the settings that have no setter
// (paragraph_mode, insert_mode, effect_delay_base, ...).
template <typename T>
class DemoKeep {
public:
    explicit DemoKeep(T& setting) : setting_(setting), kept_(setting) {}
    DemoKeep(const DemoKeep&) = delete;
    DemoKeep& operator=(const DemoKeep&) = delete;
    ~DemoKeep() { setting_ = kept_; }

private:
    T& setting_;
    T kept_;
};

// Writes `text` into window w at (row, col) padded with blanks to `width` characters, so a
// shorter text fully replaces a longer one shown before; attr -1 is the window's text
// attribute.
void demo_write_padded(std::int16_t w, std::int16_t row, std::int16_t col, const char* text,
                       std::int16_t width, std::int16_t attr = -1);

// A screen of the tour.
struct DemoScreen {
    const char* name;  // shown in the menu and the title line
    void (*run)();     // runs until Esc, leaving everything as it found it
};

constexpr int DEMO_SCREEN_COUNT = 9;
extern const DemoScreen demo_screens[DEMO_SCREEN_COUNT];

void demo_windows();
void demo_scroll();
void demo_effects();
void demo_move();
void demo_terminal();
void demo_text_form();
void demo_numbers();
void demo_hotkey();
void demo_clock();

// Runs the whole tour: starts the layer on a cleared screen, shows the menu until Esc, then
// closes every window and clears the screen. Returns the exit status (0).
int demo_run();

}  // namespace quorin
