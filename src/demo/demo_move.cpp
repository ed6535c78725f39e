// SPDX-License-Identifier: MIT
// Screen 4: the move key. F2 lets the operator move the current window with the arrows or,
// after End, size it (never beyond its buffer); a WIN_FIXED window refuses. The mouse drags a
// window by its title and sizes it by its lower right corner (win_drag); a click inside one
// makes it the current window. The window's corners are shown live by an idle hook, since the
// move runs inside key_get.
#include <cstdio>

#include <quorin/console/keyboard.h>
#include "demo/demo.h"
#include <quorin/output/cursor.h>
#include <quorin/window/border.h>
#include <quorin/window/hit.h>
#include <quorin/window/move.h>
#include <quorin/window/table.h>

namespace quorin {

namespace {

struct MoveScreen {
    std::int16_t info = -1;
    std::int16_t windows[3] = {-1, -1, -1};
    std::int16_t shown_corners[3][4] = {};
    std::int16_t shown_current = -1;
    char result[60] = "";
};
MoveScreen screen;

// Writes the corners of every window when one of them (or the current window) changed. Not
// while a move is tracked: the frame is drawn straight on the screen, and rewriting cells
// under it would cut it.
void corners_show() {
    if (move_busy) return;
    bool changed = screen.shown_current != current_window;
    for (int i = 0; i < 3; ++i) {
        const WindowRecord& w = WindowTable[screen.windows[i]];
        const std::int16_t corners[4] = {w.top, w.left, w.bottom, w.right};
        for (int k = 0; k < 4; ++k) {
            changed = changed || corners[k] != screen.shown_corners[i][k];
            screen.shown_corners[i][k] = corners[k];
        }
    }
    if (!changed) return;
    screen.shown_current = current_window;
    for (int i = 0; i < 3; ++i) {
        const std::int16_t* c = screen.shown_corners[i];
        char line[80];
        std::snprintf(line, sizeof line, "%c window %d: rows %2d-%2d, columns %2d-%2d",
                      screen.windows[i] == current_window ? '>' : ' ', i + 1, c[0], c[2], c[1], c[3]);
        demo_write_padded(screen.info, std::int16_t(i), 1, line, 50);
    }
    demo_write_padded(screen.info, 3, 1, screen.result, 56);
}

void windows_open(DemoWindows& owned) {
    constexpr std::uint16_t FRAMED = WIN_BORDER | WIN_SHOWN | WIN_CURSOR;
    // The first window's buffer is larger than its view, so size mode can also make it grow.
    screen.windows[0] = owned.keep(win_create(3, 4, 10, 33, " 1: movable, grows ",
                                              FRAMED | win_border_style(BOX_DOUBLE), 12, 44, 3, ' '));
    screen.windows[1] = owned.keep(win_create(5, 40, 12, 71, " 2: movable ",
                                              FRAMED | win_border_style(BOX_MIXED), 0, 0, 7, ' '));
    screen.windows[2] = owned.keep(win_create(13, 20, 17, 59, " 3: WIN_FIXED ",
                                              FRAMED | WIN_FIXED | win_border_style(BOX_SINGLE), 0, 0,
                                              2, ' '));
    win_write(screen.windows[0], 0, 1, "F2, then arrows move me.");
    win_write(screen.windows[0], 1, 1, "End: size mode, where I");
    win_write(screen.windows[0], 2, 1, "can grow to 12 x 44.");
    win_write(screen.windows[0], 3, 1, "Return, Esc or F2 ends.");
    win_write(screen.windows[1], 0, 1, "Press 2, then F2 to move me.");
    win_write(screen.windows[1], 1, 1, "My buffer is my size: I can");
    win_write(screen.windows[1], 2, 1, "shrink and grow back.");
    win_write(screen.windows[2], 0, 1, "Press 3, then F2: nothing moves.");
    win_write(screen.windows[2], 1, 1, "M asks win_move_interactive");
    win_write(screen.windows[2], 2, 1, "directly and shows its answer.");
}

void result_show(const char* call, std::int16_t w, std::int16_t result) {
    std::snprintf(screen.result, sizeof screen.result, "%s(%d) returned %d%s", call, w, result,
                  result == -2 ? ": WIN_FIXED" : "");
    screen.shown_current = -1;  // shows the answer
}

// A left click on one of the three windows selects it; win_drag then drags the window when the
// click is on its title or lower right corner, and answers -4 anywhere else.
void window_click() {
    const WinHit hit = win_hit(mouse_row, mouse_col);
    bool ours = false;
    for (std::int16_t w : screen.windows) ours = ours || w == hit.window;
    if (!ours) return;
    win_select(hit.window);
    const std::int16_t result = win_drag(hit.window);
    if (result != -4) result_show("win_drag", hit.window, result);
}

}  // namespace

void demo_move() {
    demo_status("<1>-<3> choose a window  <F2> move it (<End> size, <Return> done)  <M> ask  <Esc> back");
    DemoWindows owned;
    screen = MoveScreen{};
    screen.info = owned.keep(win_create(18, 10, 23, 69, " Corners ", WIN_BORDER | WIN_SHOWN, 0, 0, 5, ' '));
    windows_open(owned);
    if (screen.info < 0 || screen.windows[0] < 0 || screen.windows[1] < 0 || screen.windows[2] < 0)
        return;
    win_select(screen.windows[0]);

    KeyCode kept_move_key = key_set_move_hotkey(KC_F2);
    Routine kept_idle = key_set_idle_hook(corners_show);
    for (;;) {
        corners_show();
        KeyCode key = key_get();
        if (key == KC_ESC) break;
        if (key >= '1' && key <= '3') win_select(screen.windows[key - '1']);
        if (key == 'm' || key == 'M') {
            std::int16_t asked = current_window;
            result_show("win_move_interactive", asked, win_move_interactive(asked));
        }
        if (key == KC_MOUSE_LEFT_DOWN) window_click();
    }
    key_set_idle_hook(kept_idle);
    key_set_move_hotkey(kept_move_key);
}

}  // namespace quorin
