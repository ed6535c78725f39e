// SPDX-License-Identifier: MIT
// quorin-bench-terminal: what the terminal presenter costs, side by side with ncurses.
//
// The program starts itself twice in a pseudo-terminal (TERM=xterm-256color, 80 x 25): once
// drawing through the presenter, once through ncurses, and makes the same changes in both:
// a full first frame of an editor-like screen, one changed cell at the cursor (a key typed into
// a field), one changed cell elsewhere with the cursor staying in the field, and one clock
// tick (a digit of the title bar's clock). It counts the bytes each writes to the pty for each
// step. Then the presenter's side waits for a key for at least ten seconds, the way the editor
// waits (asking "is a key waiting" over and over while its idle hook keeps the clock), and
// reports the CPU time it used meanwhile and the bytes its real clock cost per second.
//
// Usage: quorin-bench-terminal [idle seconds, at least 10]
#include <curses.h>
#include <locale.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

#include <quorin/console/cp437.h>
#include <quorin/console/pc.h>
#include <quorin/console/terminal/renderer.h>
#include <quorin/console/terminal/terminal_presenter.h>
#include "support/pty_harness.h"

namespace {

using namespace quorin;

constexpr int FIELD_ROW = 5, FIELD_COL = 30;
constexpr int OTHER_ROW = 12, OTHER_COL = 60;
constexpr int CLOCK_ROW = 0, CLOCK_COL = 72;

// The screen both sides draw, as PC cells: a title bar with a clock, a window with a double
// border and labelled fields, a status line.
std::array<Cell, SCREEN_CELLS> editor_like_screen() {
    std::array<Cell, SCREEN_CELLS> cells;
    cells.fill(Cell{' ', 0x1F});
    auto text = [&](int row, int col, const std::string& s, std::uint8_t attr) {
        for (std::size_t i = 0; i < s.size(); ++i)
            cells[std::size_t(row * SCREEN_COLS + col) + i] = Cell{std::uint8_t(s[i]), attr};
    };
    text(0, 0, std::string(80, ' '), 0x70);
    text(0, 2, "QUORIN Configuration", 0x70);
    text(CLOCK_ROW, CLOCK_COL, "12:00:00", 0x70);
    text(24, 0, std::string(80, ' '), 0x70);
    text(24, 2, "Esc Save and exit   PgDn Next page   Enter Next field", 0x70);
    for (int row = 2; row <= 22; ++row) {
        std::uint8_t side = 0xBA;
        std::string line(76, ' ');
        if (row == 2 || row == 22) line.assign(76, char(0xCD));
        text(row, 2, line, 0x1F);
        if (row == 2 || row == 22) side = row == 2 ? 0xC9 : 0xC8;
        cells[std::size_t(row * SCREEN_COLS + 2)] = Cell{side, 0x1F};
        std::uint8_t right = row == 2 ? 0xBB : row == 22 ? 0xBC : 0xBA;
        cells[std::size_t(row * SCREEN_COLS + 77)] = Cell{right, 0x1F};
    }
    for (int row = FIELD_ROW; row < FIELD_ROW + 12; row += 2) {
        text(row, 6, "Download directory:", 0x1E);
        text(row, FIELD_COL, std::string(40, ' '), 0x4E);
    }
    return cells;
}

// The three single-cell changes, in order: (row, col, cell, cursor after).
struct Change {
    const char* name;
    int row, col;
    Cell cell;
    int cursor_row, cursor_col;
};

const Change CHANGES[] = {
    {"one cell at the cursor", FIELD_ROW, FIELD_COL, Cell{'x', 0x4E}, FIELD_ROW, FIELD_COL + 1},
    {"one cell elsewhere", OTHER_ROW, OTHER_COL, Cell{'*', 0x1E}, FIELD_ROW, FIELD_COL + 1},
    {"one clock tick", CLOCK_ROW, CLOCK_COL + 7, Cell{'1', 0x70}, FIELD_ROW, FIELD_COL + 1},
};

// ----- the presenter's side -----

double process_cpu_seconds() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

double wall_seconds() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

// Waits for a key as the editor does, the clock redrawn by the idle work.
void wait_with_clock() {
    int shown = -1;
    while (!dos_key_waiting()) {
        int hour, minute, second, hundredths;
        dos_get_time(hour, minute, second, hundredths);
        if (second == shown) continue;
        shown = second;
        char text[12];
        std::snprintf(text, sizeof text, "%02d:%02d:%02d", hour, minute, second);
        for (int i = 0; i < 8; ++i)
            pc.video[std::size_t(CLOCK_ROW * SCREEN_COLS + CLOCK_COL + i)] =
                Cell{std::uint8_t(text[i]), 0x70};
    }
}

int presenter_child() {
    std::string message;
    if (terminal_start(message) != 0) {
        std::fprintf(stderr, "%s\n", message.c_str());
        return 2;
    }
    auto cells = editor_like_screen();
    std::copy(cells.begin(), cells.end(), pc.video.begin());
    bios_set_cursor(FIELD_ROW, FIELD_COL);
    for (const Change& change : CHANGES) {
        dos_read_key();
        pc.video[std::size_t(change.row * SCREEN_COLS + change.col)] = change.cell;
        bios_set_cursor(std::int16_t(change.cursor_row), std::int16_t(change.cursor_col));
    }
    dos_read_key();  // then the idle wait
    double cpu = process_cpu_seconds(), wall = wall_seconds();
    wait_with_clock();
    std::fprintf(stderr, "idle %.6f %.6f\n", process_cpu_seconds() - cpu, wall_seconds() - wall);
    dos_read_key();
    pc_leave();
    return 0;
}

// ----- the ncurses side -----

short pair_for(std::uint8_t attr) {
    short pair = short(attr + 1);
    init_pair(pair, short(pc_colour_256(attr & 0x0F)), short(pc_colour_256((attr >> 4) & 7)));
    return pair;
}

void curses_put(int row, int col, Cell cell) {
    wchar_t glyph[2] = {wchar_t(cp437_unicode(cell.ch)), 0};
    cchar_t c;
    setcchar(&c, glyph, (cell.attr & 0x80) ? A_BLINK : A_NORMAL, pair_for(cell.attr), nullptr);
    mvadd_wch(row, col, &c);
}

int ncurses_child() {
    setlocale(LC_ALL, "");
    initscr();
    raw();
    noecho();
    start_color();
    auto cells = editor_like_screen();
    for (int row = 0; row < SCREEN_ROWS; ++row)
        for (int col = 0; col < SCREEN_COLS; ++col)
            curses_put(row, col, cells[std::size_t(row * SCREEN_COLS + col)]);
    move(FIELD_ROW, FIELD_COL);
    refresh();
    for (const Change& change : CHANGES) {
        getch();
        curses_put(change.row, change.col, change.cell);
        move(change.cursor_row, change.cursor_col);
        refresh();
    }
    getch();
    endwin();
    return 0;
}

// ----- the parent -----

// Reads output until none has come for a while; returns the bytes that came.
std::size_t settle(test::PtyProgram& run) {
    std::size_t before = run.output().size();
    std::size_t seen = before;
    do {
        seen = run.output().size();
        run.pump(300);
    } while (run.output().size() != seen);
    return seen - before;
}

struct Figures {
    std::size_t first_frame = 0;
    std::size_t changes[3] = {0, 0, 0};
    double idle_cpu = 0, idle_wall = 0;
    std::size_t idle_bytes = 0;
};

Figures measure(const char* self, const char* side, int idle_seconds) {
    test::PtyProgram::Options options;
    options.program = self;
    options.args = {"--child", side};
    options.env = {{"LANG", "C.UTF-8"}, {"LC_ALL", "C.UTF-8"}};
    test::PtyProgram run(options);
    Figures figures;
    if (!run.started()) return figures;
    figures.first_frame = settle(run);
    for (std::size_t i = 0; i < 3; ++i) {
        run.send("k");
        figures.changes[i] = settle(run);
    }
    if (std::string(side) == "quorin") {
        run.send("k");
        settle(run);
        std::size_t before = run.output().size();
        run.pump(idle_seconds * 1000);
        figures.idle_bytes = run.output().size() - before;
        run.send("k");
        run.wait_for_text("", 0);
        run.wait_for([&] { return run.stderr_text().find('\n') != std::string::npos; }, 2000);
        std::sscanf(run.stderr_text().c_str(), "idle %lf %lf", &figures.idle_cpu, &figures.idle_wall);
    }
    run.send("k");
    run.wait_exit(3000);
    return figures;
}

void report(int idle_seconds, const char* self) {
    Figures ours = measure(self, "quorin", idle_seconds);
    Figures theirs = measure(self, "ncurses", idle_seconds);
    std::printf("Bytes written to the pty (TERM=xterm-256color, 80 x 25)\n");
    std::printf("  %-26s %10s %10s\n", "", "presenter", "ncurses");
    std::printf("  %-26s %10zu %10zu\n", "full first frame", ours.first_frame, theirs.first_frame);
    for (std::size_t i = 0; i < 3; ++i)
        std::printf("  %-26s %10zu %10zu\n", CHANGES[i].name, ours.changes[i], theirs.changes[i]);
    double seconds = ours.idle_wall > 0 ? ours.idle_wall : 1;
    std::printf("Waiting for a key with the clock running, presenter: %.1f s\n", ours.idle_wall);
    std::printf("  CPU used                   %.4f s = %.4f %% of one core\n", ours.idle_cpu,
                100.0 * ours.idle_cpu / seconds);
    std::printf("  bytes written              %zu (%.1f per second, one clock tick each)\n", ours.idle_bytes,
                double(ours.idle_bytes) / seconds);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[1]) == "--child")
        return std::string(argv[2]) == "ncurses" ? ncurses_child() : presenter_child();
    int idle_seconds = argc > 1 ? std::max(10, std::atoi(argv[1])) : 10;
    report(idle_seconds, argv[0]);
    return 0;
}
