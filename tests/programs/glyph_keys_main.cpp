// SPDX-License-Identifier: MIT
// quorin-termcheck: a small program on the terminal presenter alone, for its end-to-end tests
// and benchmark. It draws every glyph and every attribute, keeps a clock ticking at the bottom
// right like the editor's idle hook, and shows the DOS codes of each key it receives.
//
// Screen: rows 0-7 hold the 256 glyphs in attribute 07h, 32 to a row; rows 8-23, columns 0-15
// hold attribute (row - 8) x 16 + col with the letter 'X'; row 24 shows "KEY <n>: <hex bytes>"
// for the n-th key and the clock "HH:MM:SS" at column 72. The cursor stands after the key text.
//
// The mouse is reported too: an event shows as its four bytes, 00, its scan byte (E0 for the
// left button going down), the row and the column.
//
// Keys: Ctrl-X ends (status 0, "termcheck: done" on standard output after the terminal is
// back); Ctrl-G rings the speaker; Ctrl-A hides the cursor, any other key shows it again.
// Argument "abort" makes the first key crash the program with SIGABRT, "segv" with SIGSEGV,
// "overflow" with a stack overflow (SIGSEGV with no stack left); "exit" makes the first key end
// it through exit(5) without pc_leave. Ctrl-Z suspends and Ctrl-L repaints, except with the
// argument "keys", where both arrive as keys like any other and the mouse is not reported. The
// argument is shown on row 24 at start.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <quorin/console/keyboard.h>
#include <quorin/console/pc.h>
#include <quorin/console/terminal/terminal_presenter.h>

namespace {

using namespace quorin;

void put(int row, int col, std::uint8_t ch, std::uint8_t attr) {
    pc.video[std::size_t(row * SCREEN_COLS + col)] = Cell{ch, attr};
}

void put_text(int row, int col, const std::string& text, std::uint8_t attr = 0x07) {
    for (std::size_t i = 0; i < text.size() && col + int(i) < SCREEN_COLS; ++i)
        put(row, col + int(i), std::uint8_t(text[i]), attr);
}

void draw_tables() {
    for (int ch = 0; ch < 256; ++ch) put(ch / 32, ch % 32, std::uint8_t(ch), 0x07);
    for (int attr = 0; attr < 256; ++attr) put(8 + attr / 16, attr % 16, 'X', std::uint8_t(attr));
    put_text(8, 20, "QUORIN TERMCHECK");
}

void draw_clock(int& shown_second) {
    int hour = 0, minute = 0, second = 0, hundredths = 0;
    dos_get_time(hour, minute, second, hundredths);
    if (second == shown_second) return;
    shown_second = second;
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", hour, minute, second);
    put_text(24, 72, text);
}

// Waits for a key the way the editor does: asking "is a key waiting" over and over while the
// idle work (the clock) runs.
std::string read_key(int& shown_second) {
    while (!dos_key_waiting()) draw_clock(shown_second);
    char text[8];
    std::uint8_t first = dos_read_key();
    std::snprintf(text, sizeof text, "%02X", first);
    std::string codes = text;
    if (first == 0) {
        const std::uint8_t scan = dos_read_key();
        std::snprintf(text, sizeof text, " %02X", scan);
        codes += text;
        // A mouse event: its cell follows.
        for (int i = 0; i < 2 && key_is_mouse(KeyCode(256 + scan)); ++i) {
            std::snprintf(text, sizeof text, " %02X", dos_read_key());
            codes += text;
        }
    }
    return codes;
}

void show_key(int count, const std::string& codes) {
    for (int col = 0; col < 72; ++col) put(24, col, ' ', 0x07);
    std::string line = "KEY " + std::to_string(count) + ": " + codes;
    put_text(24, 0, line);
    bios_set_cursor(24, std::int16_t(line.size()));
}

// Recurses until the stack is used up. The call goes through a volatile pointer and uses its
// frame after the call, so that it can be neither inlined nor turned into a loop.
int (*volatile recurse)(int);

int use_up_the_stack(int depth) {
    volatile char frame[1024];
    frame[0] = char(depth);
    return recurse(depth + 1) + frame[0];
}

void ring() {
    port_out(PORT_SPEAKER, 0x4F);
    pc_sleep(20000);
    port_out(PORT_SPEAKER, 0x4C);
}

}  // namespace

int main(int argc, char** argv) {
    std::string mode = argc > 1 ? argv[1] : "";
    TerminalOptions options;
    options.suspend = options.repaint = options.mouse = mode != "keys";
    std::string message;
    if (terminal_start(message, options) != 0) {
        std::fprintf(stderr, "quorin-termcheck: %s\n", message.c_str());
        return 2;
    }
    draw_tables();
    put_text(24, 0, "KEY 0:" + (mode.empty() ? std::string() : "  mode " + mode));
    bios_set_cursor(24, 6);
    int shown_second = -1;
    for (int count = 1;; ++count) {
        std::string codes = read_key(shown_second);
        if (mode == "abort") std::abort();
        if (mode == "segv") std::raise(SIGSEGV);
        if (mode == "overflow") {
            recurse = use_up_the_stack;
            recurse(0);
        }
        if (mode == "exit") std::exit(5);
        if (codes == "18") break;
        if (codes == "07") ring();
        show_key(count, codes);
        if (codes == "01") bios_set_cursor(CURSOR_HIDDEN_ROW, CURSOR_HIDDEN_COL);
    }
    pc_leave();
    std::printf("termcheck: done\n");
    return 0;
}
