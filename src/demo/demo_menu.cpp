// SPDX-License-Identifier: MIT
// The menu of the demo and the run from start to end.
#include <cstdio>

#include <quorin/console/keyboard.h>
#include <quorin/console/pc.h>
#include <quorin/console/screen.h>
#include "demo/demo.h"
#include <quorin/output/cursor.h>
#include <quorin/window/border.h>
#include <quorin/window/hit.h>
#include <quorin/window/table.h>

namespace quorin {

// The order of the entries fixes both the menu line and the digit that opens a screen: the entry
// at index 0 is drawn as " 1" and opened by '1', the one at index 8 by '9'. The digit test in
// menu_run counts up from '0', so a tenth entry would have no digit key.
const DemoScreen demo_screens[DEMO_SCREEN_COUNT] = {
    {"Overlapping windows", demo_windows},
    {"Large buffer, scrolling view", demo_scroll},
    {"Opening and closing effects", demo_effects},
    {"Move and resize with F2", demo_move},
    {"Terminal window", demo_terminal},
    {"Text fields and pictures", demo_text_form},
    {"Numeric fields", demo_numbers},
    {"Hot key and key queue", demo_hotkey},
    {"Idle clock and beep", demo_clock},
};

namespace {

constexpr std::int16_t MENU_TOP = 5, MENU_LEFT = 20;
// With nine screens this is row 19, which leaves 13 rows inside the border: a blank one, the nine
// lines, another blank one and the two lines of help.
constexpr std::int16_t MENU_BOTTOM = MENU_TOP + DEMO_SCREEN_COUNT + 5;
constexpr std::int16_t MENU_RIGHT = 59;
constexpr const char* MENU_TITLE = " The user-interface library ";
constexpr const char* MENU_STATUS =
    "<1>-<9> open a screen   <Up>/<Down> choose, <Enter> open   <Esc> quit";

void menu_line(std::int16_t menu, int index, bool chosen) {
    char line[40];
    std::snprintf(line, sizeof line, " %d  %s", index + 1, demo_screens[index].name);
    const WindowRecord& w = WindowTable[menu];
    // Padding to 34 columns gives the highlight the same width on every line, however short the
    // name.
    demo_write_padded(menu, std::int16_t(index + 1), 2, line, 34, chosen ? w.edit_attr : w.text_attr);
}

// Draws every line each time, so the line chosen before loses its highlight without being
// remembered. The cursor lands on the digit of the chosen line, as the text starts at column 2
// with a space.
void menu_draw(std::int16_t menu, int chosen) {
    for (int i = 0; i < DEMO_SCREEN_COUNT; ++i) menu_line(menu, i, i == chosen);
    win_write(menu, std::int16_t(DEMO_SCREEN_COUNT + 2), 2, "Each screen shows one capability;");
    win_write(menu, std::int16_t(DEMO_SCREEN_COUNT + 3), 2, "Esc brings you back here.");
    win_cursor_set(menu, std::int16_t(chosen + 1), 3);
}

// Runs screen `index` with the menu out of the way, then brings the menu back.
void screen_visit(std::int16_t menu, int index) {
    win_hide(menu);
    demo_title(demo_screens[index].name);
    demo_screens[index].run();
    demo_title("");
    // The screen just left has put its own keys in the status line.
    demo_status(MENU_STATUS);
    win_show(menu);
    win_select(menu);
}

// The screen whose menu line a left click fell on, or -1.
int clicked_line(std::int16_t menu) {
    const WinHit hit = win_hit(mouse_row, mouse_col);
    // Undoes the + 1 of menu_line. A click on the blank row 0 gives -1 and one on the help rows
    // gives 10 or 11, all refused below.
    const int index = hit.buf_row - 1;
    if (hit.window != menu || hit.part != WIN_PART_INTERIOR || index < 0 || index >= DEMO_SCREEN_COUNT) return -1;
    return index;
}

void menu_run() {
    std::int16_t menu = win_create(MENU_TOP, MENU_LEFT, MENU_BOTTOM, MENU_RIGHT, MENU_TITLE,
                                   WIN_BORDER | WIN_SHOWN | WIN_CURSOR | win_border_style(BOX_DOUBLE),
                                   0, 0, 3, ' ');
    if (menu < 0) return;
    int chosen = 0;
    demo_title("");
    demo_status(MENU_STATUS);
    for (;;) {
        menu_draw(menu, chosen);
        KeyCode key = key_get();
        if (key == KC_ESC) break;
        if (key == KC_UP) chosen = (chosen + DEMO_SCREEN_COUNT - 1) % DEMO_SCREEN_COUNT;
        if (key == KC_DOWN) chosen = (chosen + 1) % DEMO_SCREEN_COUNT;
        if (key >= '1' && key <= '0' + DEMO_SCREEN_COUNT) chosen = key - '1';
        // The mouse position is looked up only for a click, so an old position can't open a screen
        // on some other key.
        const int clicked = key == KC_MOUSE_LEFT_DOWN ? clicked_line(menu) : -1;
        if (clicked >= 0) chosen = clicked;
        if (key == KC_ENTER || (key >= '1' && key <= '0' + DEMO_SCREEN_COUNT) || clicked >= 0)
            screen_visit(menu, chosen);
    }
    win_close(menu);
}

}  // namespace

int demo_run() {
    screen_open(0);
    // The move key is the property of the move screen; elsewhere F2 is an ordinary key.
    KeyCode kept_move_key = key_set_move_hotkey(0);
    // Comes before menu_run, which writes to the title and status windows at once; without them
    // demo_title and demo_status do nothing.
    demo_frame_open();
    menu_run();
    key_set_move_hotkey(kept_move_key);
    win_close_all(1);
    win_clear();
    pc_leave();
    return 0;
}

}  // namespace quorin
