// SPDX-License-Identifier: MIT
// Screen 7: numeric fields. Digits enter from the right; separators, a floating or repeated
// "$", "*" fill and a sign come from the picture. Next to each field an idle hook shows the
// value buffer itself, live, as the plain characters the caller gets.
#include <cstdio>
#include <cstring>

#include <quorin/console/keyboard.h>
#include "demo/demo.h"
#include <quorin/entry/form.h>
#include <quorin/output/cursor.h>
#include <quorin/window/border.h>
#include <quorin/window/table.h>

namespace quorin {

namespace {

constexpr int FIELD_COUNT = 5;
constexpr std::int16_t FIELD_COL = 16, VALUE_COL = 30;
constexpr std::int16_t PROMPT_ROW = 12, PROMPT_COL = 2;

struct NumberField {
    const char* picture;
    const char* prompt;
    char value[8];
};

struct NumbersScreen {
    std::int16_t form_window = -1;
    NumberField fields[FIELD_COUNT] = {
        {"##,###", "Thousands separator: shown only between digits.", "     "},
        {"$###.##", "A single $ floats left of the number. '.' or Del: decimals.", "       "},
        {"$$##.##", "A double $ fills every free place with $.", "       "},
        {"**##.##", "A double * fills every free place with * (cheque style).", "       "},
        {"-##.##", "A - in the picture lets you type a sign first.", "       "},
    };
    char shown[FIELD_COUNT][8] = {};  // the values as last shown
    FieldList form{};
};
NumbersScreen screen;

std::int16_t field_row(int i) { return std::int16_t(1 + 2 * i); }

void value_show(int i) {
    char line[40];
    std::snprintf(line, sizeof line, "value \"%s\"", screen.fields[i].value);
    demo_write_padded(screen.form_window, field_row(i), VALUE_COL, line, 20);
    std::memcpy(screen.shown[i], screen.fields[i].value, sizeof screen.shown[i]);
}

// The idle hook: shows every value buffer that changed, then gives the cursor back to the
// field being edited.
void values_show() {
    const std::int16_t row = screen_cur_row, col = screen_cur_col;
    bool changed = false;
    for (int i = 0; i < FIELD_COUNT; ++i) {
        if (std::memcmp(screen.shown[i], screen.fields[i].value, sizeof screen.shown[i]) == 0) continue;
        value_show(i);
        changed = true;
    }
    if (changed) cursor_set(row, col);
}

void labels_write(std::int16_t w) {
    for (int i = 0; i < FIELD_COUNT; ++i) win_write(w, field_row(i), 2, screen.fields[i].picture);
    win_write(w, 10, 2, "Type digits; Backspace takes the last one back out.");
}

}  // namespace

void demo_numbers() {
    demo_status("<0>-<9> digits <-> sign <.> decimals <Bksp>  <Enter>/<Up>/<Down> fields  <Esc> back");
    DemoWindows owned;
    screen.form_window = owned.keep(win_create(
        3, 4, 18, 75, " Numeric pictures ",
        WIN_BORDER | WIN_SHOWN | WIN_CURSOR | win_border_style(BOX_MIXED), 0, 0, 8, ' '));
    if (screen.form_window < 0) return;
    labels_write(screen.form_window);

    std::int16_t kept_prompt = prompt_set_position(PROMPT_ROW, PROMPT_COL);
    Routine kept_idle = key_set_idle_hook(values_show);
    screen.form = FieldList{};
    screen.form.room = FIELD_COUNT;
    for (;;) {
        for (int i = 0; i < FIELD_COUNT; ++i) {
            NumberField& f = screen.fields[i];
            form_add_field(screen.form, screen.form_window, field_row(i), FIELD_COL, f.value,
                           f.picture, nullptr, f.prompt, 0, -1, -1);
        }
        // Adding a field completes a blank value (point and zeros); show what it became.
        for (int i = 0; i < FIELD_COUNT; ++i) value_show(i);
        if (form_run(screen.form) == KC_ESC) break;
    }
    key_set_idle_hook(kept_idle);
    prompt_set_position(std::int16_t(kept_prompt >> 8), std::int16_t(kept_prompt & 0xFF));
}

}  // namespace quorin
