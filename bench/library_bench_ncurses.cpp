// SPDX-License-Identifier: MIT
// The ncurses side of quorin-bench-library: the same windows, text and keys as this layer's
// side, through the panel and form libraries on a terminal (xterm-256color) written to
// /dev/null.
#include <benchmark/benchmark.h>
#include <curses.h>
#include <form.h>
#include <panel.h>

#include <cstdio>

#include "library_bench.h"

namespace quorin::bench {
namespace {

// One ncurses screen for the whole program, its output and input /dev/null.
void start_curses() {
    // The screen is opened once per process; later calls only wipe it, so each benchmark starts
    // without what the one before left there.
    static bool started = false;
    if (started) {
        clear();
        refresh();
        return;
    }
    started = true;
    FILE* out = std::fopen("/dev/null", "w");
    FILE* in = std::fopen("/dev/null", "r");
    newterm("xterm-256color", out, in);
    raw();
    noecho();
    start_color();
    // The pair numbers are shared: boxed takes them as its argument, the form fields use pair 2,
    // and the ten stacked windows cycle through 1, 2 and 3.
    init_pair(1, COLOR_YELLOW, COLOR_BLUE);
    init_pair(2, COLOR_WHITE, COLOR_CYAN);
    init_pair(3, COLOR_WHITE, COLOR_BLUE);
    refresh();
}

struct Panelled {
    WINDOW* win;
    PANEL* panel;
};

// Both corners of a Box are inside it, hence the + 1: rows 5 to 19 make 15 lines. new_panel puts
// the window on top, so creation order decides what covers what.
Panelled boxed(const Box& box, short pair) {
    WINDOW* win = newwin(box.bottom - box.top + 1, box.right - box.left + 1, box.top, box.left);
    wbkgd(win, COLOR_PAIR(pair));
    ::box(win, 0, 0);
    return {win, new_panel(win)};
}

// The panel goes first, as it still refers to the window; del_panel does not free that window.
void remove(Panelled& p) {
    del_panel(p.panel);
    delwin(p.win);
}

void put_char_half_covered(benchmark::State& state) {
    start_curses();
    Panelled text = boxed(TEXT_WINDOW, 1);
    // The text goes into the inside of the bordered window, scrolling there.
    WINDOW* inside = derwin(text.win, TEXT_WINDOW.bottom - TEXT_WINDOW.top - 1, TEXT_WIDTH, 1, 1);
    // Forty lines go into 13 rows, so the text must scroll at the bottom instead of stopping
    // there.
    scrollok(inside, TRUE);
    // The panel belongs to the outer window. This marks each change in the parent too; without it
    // update_panels could miss what is written inside.
    syncok(inside, TRUE);
    Panelled covers[2] = {boxed(COVERS[0], 2), boxed(COVERS[1], 2)};
    update_panels();
    doupdate();
    int next = 0;
    for (auto _ : state) {
        for (int line = 0; line < TEXT_LINES; ++line) {
            // The 94 characters run from '!' to '~'. As a line takes 48, the second starts at 'Q',
            // so neighbouring lines differ.
            for (int i = 0; i < TEXT_WIDTH; ++i, ++next) waddch(inside, chtype('!' + next % 94) | COLOR_PAIR(1));
            update_panels();
            doupdate();
        }
    }
    state.SetItemsProcessed(state.iterations() * TEXT_CHARS);
    for (Panelled& cover : covers) remove(cover);
    // The derived window must go before its parent, which remove deletes next.
    delwin(inside);
    remove(text);
}

void compose_ten_windows(benchmark::State& state) {
    start_curses();
    Panelled windows[STACKED];
    for (int i = 0; i < STACKED; ++i) windows[i] = boxed(stacked_window(i), short(1 + i % 3));
    update_panels();
    doupdate();
    int next = 0;
    for (auto _ : state) {
        // One changed cell in each window, then every window composed and written out.
        for (Panelled& p : windows) {
            // Less the border, a 10 x 30 window leaves 8 rows and 28 columns: next = 9 writes 'J'
            // at row 2, column 10.
            int rows = getmaxy(p.win) - 2, cols = getmaxx(p.win) - 2;
            mvwaddch(p.win, 1 + next % rows, 1 + next % cols, chtype('A' + next % 26));
            // Marks every line as changed; otherwise only the line with the new cell would be
            // composed.
            touchwin(p.win);
        }
        ++next;
        update_panels();
        doupdate();
    }
    state.SetItemsProcessed(state.iterations());
    for (Panelled& p : windows) remove(p);
}

void form_keystroke(benchmark::State& state) {
    start_curses();
    Panelled frame = boxed(FORM_WINDOW, 3);
    FIELD* fields[FORM_FIELDS + 1];
    for (int f = 0; f < FORM_FIELDS; ++f) {
        fields[f] = new_field(1, FORM_FIELD_WIDTH, 1 + 2 * f, FORM_FIELD_COL, 0, 0);
        set_field_back(fields[f], COLOR_PAIR(2));
    }
    // new_form finds the end of the list by this null entry.
    fields[FORM_FIELDS] = nullptr;
    FORM* form = new_form(fields);
    set_form_win(form, frame.win);
    set_form_sub(form, derwin(frame.win, FORM_WINDOW.bottom - FORM_WINDOW.top - 1,
                              FORM_WINDOW.right - FORM_WINDOW.left - 1, 1, 1));
    post_form(form);
    // Typed characters replace what is under the cursor; in insert mode they would pile up in the
    // field.
    form_driver(form, REQ_OVL_MODE);
    update_panels();
    doupdate();
    for (auto _ : state) {
        for (int f = 0; f < FORM_FIELDS; ++f) set_field_buffer(fields[f], 0, "");
        form_driver(form, REQ_FIRST_FIELD);
        for (int i = 0; i < FORM_KEYS; ++i) {
            // Even steps type and odd steps go back: 'a', Left, 'b', Left, with 'a' again at i =
            // 52.
            form_driver(form, i % 2 == 0 ? 'a' + i / 2 % 26 : REQ_LEFT_CHAR);
            wrefresh(frame.win);
        }
    }
    state.SetItemsProcessed(state.iterations() * FORM_KEYS);
    // A posted form cannot be freed, and fields can be freed only once no form holds them.
    unpost_form(form);
    free_form(form);
    for (int f = 0; f < FORM_FIELDS; ++f) free_field(fields[f]);
    remove(frame);
}

}  // namespace

void register_ncurses_benchmarks() {
    benchmark::RegisterBenchmark("ncurses/put_char_half_covered", put_char_half_covered);
    benchmark::RegisterBenchmark("ncurses/compose_ten_windows", compose_ten_windows);
    benchmark::RegisterBenchmark("ncurses/form_keystroke", form_keystroke);
}

}  // namespace quorin::bench
