// SPDX-License-Identifier: MIT
// Screen 1: ten overlapping windows, one per colour scheme, in the three box styles, raised
// with win_select, hidden and shown again at their old places in the stacking order.
#include <cstdio>

#include <quorin/console/colours.h>
#include <quorin/console/keyboard.h>
#include "demo/demo.h"
#include <quorin/output/cursor.h>
#include <quorin/window/border.h>
#include <quorin/window/table.h>

namespace quorin {

namespace {

constexpr int WINDOW_ROWS = 7, WINDOW_COLS = 22;
const char* const STYLE_NAMES[BOX_STYLE_COUNT] = {"double", "single", "mixed"};

// Two cascades of five, each window three rows down and four columns right of the one before,
// so every window overlaps its neighbours and every border style meets the others.
void window_corners(int scheme, std::int16_t& top, std::int16_t& left) {
    int step = scheme % 5;
    top = std::int16_t(DEMO_FIRST_ROW + 3 * step);
    left = std::int16_t((scheme < 5 ? 2 : 38) + 4 * step);
}

struct Shown {
    char titles[SCHEME_COUNT][24];
    std::int16_t handle[SCHEME_COUNT];
};

void windows_open(DemoWindows& owned, Shown& shown) {
    for (int scheme = 0; scheme < SCHEME_COUNT; ++scheme) {
        int style = scheme % BOX_STYLE_COUNT;
        std::snprintf(shown.titles[scheme], sizeof shown.titles[scheme], " Scheme %d ", scheme);
        std::int16_t top, left;
        window_corners(scheme, top, left);
        std::int16_t w = owned.keep(win_create(
            top, left, std::int16_t(top + WINDOW_ROWS - 1), std::int16_t(left + WINDOW_COLS - 1),
            shown.titles[scheme], WIN_BORDER | WIN_SHOWN | win_border_style(style), 0, 0,
            std::int16_t(scheme), ' '));
        shown.handle[scheme] = w;
        if (w < 0) continue;
        char line[32];
        std::snprintf(line, sizeof line, "%s border", STYLE_NAMES[style]);
        win_write(w, 0, 1, line);
        std::snprintf(line, sizeof line, "handle %d", w);
        win_write(w, 1, 1, line);
        std::snprintf(line, sizeof line, "press %d to raise", scheme);
        win_write(w, 3, 1, line);
    }
}

// Raising, hiding and showing again; `hidden` lists the hidden windows in the order hidden.
void windows_run(const Shown& shown) {
    std::int16_t hidden[SCHEME_COUNT];
    int hidden_count = 0;
    int next = 0;  // the window Tab raises next
    for (;;) {
        KeyCode key = key_get();
        if (key == KC_ESC) return;
        if (key >= '0' && key <= '9') {
            win_select(shown.handle[key - '0']);
        } else if (key == KC_TAB) {
            win_select(shown.handle[next]);
            next = (next + 1) % SCHEME_COUNT;
        } else if ((key == 'h' || key == 'H') && win_is_shown(current_window)) {
            hidden[hidden_count++] = current_window;
            win_hide(current_window);
        } else if (key == 's' || key == 'S') {
            for (int i = 0; i < hidden_count; ++i) win_show(hidden[i]);
            hidden_count = 0;
        }
    }
}

}  // namespace

void demo_windows() {
    demo_status("<0>-<9>/<Tab> raise  <H> hide the top one  <S> show hidden again  <Esc> back");
    DemoWindows owned;
    Shown shown{};
    windows_open(owned, shown);
    windows_run(shown);
}

}  // namespace quorin
