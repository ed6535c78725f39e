// SPDX-License-Identifier: MIT
// quorin-bench-page-replay: draws a recorded sequence of screens in a terminal, one screen per
// key, through ncurses or through the presenter, so that a pseudo-terminal can count what each
// costs for exactly the same changes. The first screen is drawn at once; each key brings the
// next; a key after the last ends the program.
//
// Usage: quorin-bench-page-replay --ncurses|--presenter FRAMES-FILE
#include <curses.h>
#include <locale.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include <quorin/console/cp437.h>
#include <quorin/console/pc.h>
#include <quorin/console/terminal/renderer.h>
#include <quorin/console/terminal/terminal_presenter.h>
#include "screen_frames.h"

namespace {

using namespace quorin;
using bench::ScreenFrame;

int presenter_replay(const std::vector<ScreenFrame>& frames) {
    std::string message;
    if (terminal_start(message) != 0) {
        std::fprintf(stderr, "%s\n", message.c_str());
        return 2;
    }
    for (const ScreenFrame& frame : frames) {
        pc.video = frame.cells;
        if (frame.cursor_shown)
            bios_set_cursor(std::int16_t(frame.cursor_row), std::int16_t(frame.cursor_col));
        else
            bios_set_cursor(CURSOR_HIDDEN_ROW, CURSOR_HIDDEN_COL);
        dos_read_key();  // the presenter flushes the screen while it waits
    }
    pc_leave();
    return 0;
}

// One colour pair per PC attribute in use, made on first use.
short pair_for(std::uint8_t attr) {
    static std::map<std::uint8_t, short> pairs;
    auto found = pairs.find(attr);
    if (found != pairs.end()) return found->second;
    auto pair = short(pairs.size() + 1);
    init_pair(pair, short(pc_colour_256(attr & 0x0F)), short(pc_colour_256((attr >> 4) & 7)));
    pairs[attr] = pair;
    return pair;
}

void curses_draw(const ScreenFrame& frame) {
    for (int row = 0; row < SCREEN_ROWS; ++row)
        for (int col = 0; col < SCREEN_COLS; ++col) {
            Cell cell = frame.cells[std::size_t(row * SCREEN_COLS + col)];
            wchar_t glyph[2] = {wchar_t(cp437_unicode(cell.ch)), 0};
            cchar_t c;
            setcchar(&c, glyph, (cell.attr & 0x80) ? A_BLINK : A_NORMAL, pair_for(cell.attr), nullptr);
            mvadd_wch(row, col, &c);
        }
    curs_set(frame.cursor_shown ? 1 : 0);
    if (frame.cursor_shown) move(frame.cursor_row, frame.cursor_col);
    refresh();
}

int ncurses_replay(const std::vector<ScreenFrame>& frames) {
    setlocale(LC_ALL, "");
    initscr();
    raw();
    noecho();
    start_color();
    for (const ScreenFrame& frame : frames) {
        curses_draw(frame);
        getch();
    }
    endwin();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s --ncurses|--presenter FRAMES-FILE\n", argv[0]);
        return 2;
    }
    std::vector<ScreenFrame> frames = bench::frames_read(argv[2]);
    if (frames.empty()) {
        std::fprintf(stderr, "%s: no frames in %s\n", argv[0], argv[2]);
        return 2;
    }
    std::string mode = argv[1];
    if (mode == "--ncurses") return ncurses_replay(frames);
    if (mode == "--presenter") return presenter_replay(frames);
    std::fprintf(stderr, "%s: unknown mode %s\n", argv[0], argv[1]);
    return 2;
}
