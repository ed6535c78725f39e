// SPDX-License-Identifier: MIT
// The terminal presenter: shows the virtual PC in a real terminal and feeds it the keys typed
// there. The program calls terminal_start once before the layer starts; from then on the
// virtual PC calls the presenter whenever the program waits, and pc_leave (or any way out:
// exit, a terminal error, a signal, a crash) gives the terminal back as it was.
#pragma once

#include <cstdint>
#include <string>

#include <quorin/console/terminal/renderer.h>

namespace quorin {

// What a program chooses of the presenter's behaviour. The defaults deliver every key as the
// keyboard of the PC would.
struct TerminalOptions {
    // Ctrl-C calls this routine (from the program's own flow while it reads keys, never from a
    // signal handler) instead of arriving as key 3, as soon as it is read, even with keys read
    // before it still queued; those are thrown away, as a terminal's own interrupt key flushes
    // what was typed ahead. The routine may end the program or return; on return the key is
    // gone. Null: Ctrl-C is key 3.
    void (*interrupt)() = nullptr;
    // Ctrl-Z stops the program, as in a shell, giving the terminal back until it continues
    // (the shell's fg), when everything is drawn again. False: Ctrl-Z is key 26.
    bool suspend = false;
    // Ctrl-L draws everything again, over whatever another program wrote on the terminal.
    // False: Ctrl-L is key 12.
    bool repaint = false;
    // The terminal reports the mouse (presses, releases, drags and the wheel) as mouse events
    // in the key queue, with the screen cell they happened on (console/keyboard.h); off again
    // on every way out. QUORIN_NO_MOUSE set in the environment keeps it off, so that the
    // terminal's own selection works as usual. False: the mouse is the terminal's.
    bool mouse = false;
};

// Takes over the terminal on standard input and output: reads its capabilities from the
// terminal database, switches to raw input and the alternate screen, installs the handlers that
// restore the terminal on signals and crashes, and makes itself pc.presenter with the real
// clock and the adapter the terminal can show (colour: EGA-class colour; no colours or
// NO_COLOR set: monochrome adapter). Returns 0. Returns -1 without
// touching the terminal when there is none to take (standard input or output not a terminal,
// TERM unset or "dumb", a terminal that cannot place the cursor); `message` then holds one
// line saying why, without a newline, for the program to print before it ends with a non-zero
// status. The settings of the layers above it are the program's to read: program_terminal_start
// (console/terminal_program.h) does both.
int terminal_start(std::string& message, const TerminalOptions& options = {});

// The way a terminal with `colours` colours is drawn (NO_COLOR set: `no_color`), and what the
// BIOS of the virtual PC reports for it. Exposed for tests.
ColourMode terminal_colour_mode(int colours, bool no_color);
void terminal_set_adapter(ColourMode mode);

}  // namespace quorin
