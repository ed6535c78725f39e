// SPDX-License-Identifier: MIT
// Screen 5: a WIN_TERMINAL window that carries out control characters and cursor keys as they
// are typed, with insert mode, word wrap, margins and paragraph mode switched by keys.
#include <cstdio>

#include <quorin/console/keyboard.h>
#include "demo/demo.h"
#include <quorin/output/char_path.h>
#include <quorin/output/cursor.h>
#include <quorin/output/terminal_control.h>
#include <quorin/window/border.h>
#include <quorin/window/table.h>

namespace quorin {

namespace {

constexpr std::int16_t LEFT_MARGIN = 4, RIGHT_MARGIN = 59;

// Played by F7: tabs line up columns, a backspace steps back over a typo, carriage returns
// end lines and line feeds go down a row keeping the column.
constexpr const char* SAMPLE_TEXT =
    "Name\tSize\tKind\r"
    "QUORIN.CNF\t1028\tsettings\r"
    "a typx\bo corrected by backspace\r"
    "down\ndown\ndown\r"
    "words that run on and on will wrap at the edge or at the right margin when wrap is on ";

// Names the keys that reach the window whatever their code is; the loop in demo_terminal lets
// other keys through only below 256.
bool is_carried_out(KeyCode key) {
    return key == KC_BACKSPACE || key == KC_TAB || key == KC_LINE_FEED || key == KC_ENTER ||
           key == KC_UP || key == KC_DOWN || key == KC_LEFT || key == KC_RIGHT;
}

void state_show(std::int16_t info, std::int16_t w) {
    const WindowRecord& r = WindowTable[w];
    // Both words are three characters long, so the labels after them stay in place when a switch
    // changes.
    auto on = [](bool b) { return b ? "on " : "off"; };
    char line[80];
    std::snprintf(line, sizeof line, "F3 insert %s   F4 wrap %s   F5 margins %s   F6 paragraph %s",
                  on(r.flags & WIN_INSERT), on(r.flags & WIN_WRAP), on(r.flags & WIN_MARGINS),
                  on(paragraph_mode != 0));
    demo_write_padded(info, 0, 1, line, 70);
    std::snprintf(line, sizeof line, "cursor row %2d column %2d   margins at columns %d and %d",
                  r.cur_row, r.cur_col, LEFT_MARGIN, RIGHT_MARGIN);
    demo_write_padded(info, 1, 1, line, 70);
}

// Sends the text through win_put_char one character at a time, as typed keys go, so it starts at
// the cursor and obeys the switches in force. Pressing F7 again after F4 or F5 can therefore lay
// it out differently.
void sample_play(std::int16_t w) {
    std::int16_t attr = WindowTable[w].text_attr;
    for (const char* p = SAMPLE_TEXT; *p != '\0'; ++p) win_put_char(w, std::uint8_t(*p), attr);
}

}  // namespace

void demo_terminal() {
    demo_status("<Enter> CR <^J> LF <Tab> <Bksp> <Arrows>  <F3>-<F6> switch  <F7> sample  <F8> clear  <Esc> back");
    // Paragraph mode is a global, not a flag of this window like the other three switches, so its
    // value is kept for the time of the visit.
    DemoKeep<std::int16_t> kept_paragraph(paragraph_mode);
    DemoKeep<std::int16_t> kept_pending(lf_pending);
    // Declared after the two kept values and so destroyed first: the windows are closed before
    // those objects go, on each way out of the function.
    DemoWindows owned;
    std::int16_t w = owned.keep(win_create(
        2, 2, 14, 77, " WIN_TERMINAL ",
        WIN_BORDER | WIN_SHOWN | WIN_CURSOR | WIN_SCROLL | WIN_TERMINAL | win_border_style(BOX_SINGLE),
        0, 0, 1, ' '));
    std::int16_t info = owned.keep(win_create(16, 2, 22, 77, " Switches ", WIN_BORDER | WIN_SHOWN,
                                              0, 0, 3, ' '));
    // If just one of the two was opened, owned still closes it.
    if (w < 0 || info < 0) return;
    // These only set the columns. WIN_MARGINS is not among the flags given to win_create; F5
    // switches it.
    WindowTable[w].left_margin = LEFT_MARGIN;
    WindowTable[w].right_margin = RIGHT_MARGIN;
    // Written once, below rows 0 and 1, the only rows state_show rewrites.
    win_write(info, 3, 1, "Tab stops every 8 columns. Backspace and the arrows move without");
    win_write(info, 4, 1, "erasing. Paragraph mode turns a line feed into a space.");
    win_select(w);
    for (;;) {
        state_show(info, w);
        // Comes after state_show has written to the other window, so the cursor is placed for w
        // last, just before key_get waits.
        cursor_update(w);
        KeyCode key = key_get();
        WindowRecord& r = WindowTable[w];
        switch (key) {
        case KC_ESC: return;
        // The exclusive or flips this one bit and leaves the other flags alone; state_show reads
        // the result from the record on the next turn.
        case KC_F3: r.flags ^= WIN_INSERT; break;
        case KC_F4: r.flags ^= WIN_WRAP; break;
        case KC_F5: r.flags ^= WIN_MARGINS; break;
        case KC_F6: paragraph_mode = std::int16_t(!paragraph_mode); break;
        case KC_F7: sample_play(w); break;
        case KC_F8: win_clear_window(w, -1); break;
        default:
            // A key with a code of 256 or more that is_carried_out doesn't name is dropped here,
            // so an unassigned function key writes nothing.
            if (key < 256 || is_carried_out(key)) win_put_char(w, key, r.text_attr);
            break;
        }
    }
}

}  // namespace quorin
