// SPDX-License-Identifier: MIT
// Screen 9: the idle hook, which key_get calls over and over while it waits, keeping a clock
// current; and the speaker: the beep that refused keys sound, and single notes.
#include <cstdio>

#include <quorin/console/keyboard.h>
#include <quorin/console/pc.h>
#include <quorin/console/speaker.h>
#include "demo/demo.h"
#include <quorin/output/cursor.h>
#include <quorin/window/border.h>
#include <quorin/window/table.h>

namespace quorin {

namespace {

struct ClockScreen {
    std::int16_t w = -1;
    std::int32_t shown_second = -1;  // clock_seconds() when the clock was last drawn
    long calls = 0;                  // idle calls since then
    int beeps = 0;
};
ClockScreen screen;

// A rising scale for tone(): frequency in hertz, duration in units.
struct Note {
    std::int16_t frequency, duration;
};
constexpr Note SCALE[] = {{262, 8}, {294, 8}, {330, 8}, {349, 8}, {392, 8}, {440, 8}, {494, 8}, {523, 16}};

// The idle hook: counts its calls and redraws the clock once a second.
void clock_tick() {
    ++screen.calls;
    std::int32_t now = clock_seconds();
    if (now == screen.shown_second) return;
    int hour, minute, second, hundredths, year, month, day;
    dos_get_time(hour, minute, second, hundredths);
    dos_get_date(year, month, day);
    char line[80];
    std::snprintf(line, sizeof line, "The time is %02d:%02d:%02d on %04d-%02d-%02d", hour, minute,
                  second, year, month, day);
    demo_write_padded(screen.w, 1, 3, line, 50);
    if (screen.shown_second >= 0) {
        std::snprintf(line, sizeof line, "The idle hook ran %ld times during the last second.",
                      screen.calls);
        demo_write_padded(screen.w, 3, 3, line, 60);
    }
    screen.shown_second = now;
    screen.calls = 0;
}

void beeps_show() {
    char line[40];
    std::snprintf(line, sizeof line, "Beeps: %d", screen.beeps);
    demo_write_padded(screen.w, 7, 3, line, 20);
}

}  // namespace

void demo_clock() {
    demo_status("<B> beep  <T> a scale through tone()  <Esc> back");
    DemoWindows owned;
    screen = ClockScreen{};
    screen.w = owned.keep(win_create(5, 10, 16, 69, " Idle hook and speaker ",
                                     WIN_BORDER | WIN_SHOWN | win_border_style(BOX_DOUBLE), 0, 0, 4, ' '));
    if (screen.w < 0) return;
    win_write(screen.w, 5, 3, "B: the beep of a refused key, 524 and 392 Hz twice.");
    win_write(screen.w, 6, 3, "T: a scale, note by note, through tone().");
    beeps_show();

    Routine kept_idle = key_set_idle_hook(clock_tick);
    for (;;) {
        KeyCode key = key_get();
        if (key == KC_ESC) break;
        if (key == 'b' || key == 'B') {
            beep();
            ++screen.beeps;
            beeps_show();
        }
        if (key == 't' || key == 'T')
            for (const Note& note : SCALE) tone(note.frequency, note.duration);
    }
    key_set_idle_hook(kept_idle);
}

}  // namespace quorin
