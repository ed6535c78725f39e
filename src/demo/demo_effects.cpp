// SPDX-License-Identifier: MIT
// Screen 3: the four opening and closing effects, one after another, on windows of three sizes.
// + and - change effect_delay_base, the one setting the effects are paced by.
#include <cstdio>
#include <string>

#include <quorin/console/keyboard.h>
#include <quorin/console/pc.h>
#include "demo/demo.h"
#include <quorin/output/cursor.h>
#include <quorin/window/border.h>
#include <quorin/window/effects.h>
#include <quorin/window/table.h>

namespace quorin {

namespace {

struct Effect {
    std::uint16_t bits;
    const char* name;
};
constexpr Effect EFFECTS[] = {
    {EFFECT_NONE, "None"}, {EFFECT_EXPLODE, "Explode"}, {EFFECT_GROW, "Grow"}, {EFFECT_SLIDE, "Slide"}};
constexpr int EFFECT_COUNT = 4;

struct Size {
    std::int16_t rows, cols;  // border included
};
constexpr Size SIZES[] = {{5, 16}, {11, 40}, {19, 70}};

// How long a window stays open between its opening and its closing effect.
constexpr long HOLD_MICROSECONDS = 600000;
constexpr std::int16_t DELAY_BASE_STEP = 1000;

void status_line_show(std::int16_t info, const char* doing) {
    char line[80];
    std::snprintf(line, sizeof line, "effect_delay_base %5d   %s", effect_delay_base, doing);
    demo_write_padded(info, 0, 1, line, 64);
}

// Opens a window with the effect, centred in the free rows, holds it and closes it again.
void effect_play(const Effect& effect, const Size& size, int scheme) {
    char title[40];
    std::snprintf(title, sizeof title, " %s %dx%d ", effect.name, size.cols, size.rows);
    std::int16_t top = std::int16_t(DEMO_FIRST_ROW + (19 - size.rows) / 2);
    std::int16_t left = std::int16_t((SCREEN_COLS - size.cols) / 2);
    std::int16_t w = win_create(top, left, std::int16_t(top + size.rows - 1),
                                std::int16_t(left + size.cols - 1), title,
                                WIN_BORDER | win_border_style(scheme % BOX_STYLE_COUNT) | effect.bits,
                                0, 0, std::int16_t(scheme), ' ');
    if (w < 0) return;
    // Filled before it is shown, so the opening effect brings in the whole picture.
    std::string pattern;
    for (int c = 0; c < size.cols - 2; ++c) pattern += "quorin "[c % 7];
    for (std::int16_t r = 0; r < size.rows - 2; ++r) win_write(w, r, 0, pattern.c_str());
    win_show(w);
    pc_sleep(HOLD_MICROSECONDS);
    win_close(w);
}

void effects_play(std::int16_t info, int first, int last) {
    for (int e = first; e <= last; ++e) {
        char doing[40];
        std::snprintf(doing, sizeof doing, "playing %s", EFFECTS[e].name);
        status_line_show(info, doing);
        for (int s = 0; s < 3; ++s) effect_play(EFFECTS[e], SIZES[s], 3 + e + s);
    }
    status_line_show(info, "done");
}

}  // namespace

void demo_effects() {
    demo_status("<Enter> all four  <1> none <2> explode <3> grow <4> slide  <+>/<-> slower/faster  <Esc> back");
    DemoKeep<std::int16_t> kept_delay(effect_delay_base);
    DemoWindows owned;
    std::int16_t info = owned.keep(win_create(21, 6, 23, 73, " Effects ", WIN_BORDER | WIN_SHOWN,
                                              0, 0, 7, ' '));
    if (info < 0) return;
    status_line_show(info, "ready");
    for (;;) {
        KeyCode key = key_get();
        if (key == KC_ESC) return;
        if (key == KC_ENTER) effects_play(info, 0, EFFECT_COUNT - 1);
        if (key >= '1' && key <= '4') effects_play(info, key - '1', key - '1');
        if (key == '+' || key == '-') {
            int base = effect_delay_base + (key == '+' ? DELAY_BASE_STEP : -DELAY_BASE_STEP);
            effect_delay_base = std::int16_t(base < 0 ? 0 : base > 30000 ? 30000 : base);
            status_line_show(info, "ready");
        }
    }
}

}  // namespace quorin
