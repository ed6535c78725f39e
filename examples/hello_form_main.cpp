// SPDX-License-Identifier: MIT
// A complete program on the user-interface library: a window, some text in it, and a form of
// two fields whose values the program then uses.
#include <cstdio>

#include <quorin/console/keyboard.h>
#include <quorin/console/pc.h>
#include <quorin/console/program_arguments.h>
#include <quorin/console/screen.h>
#include <quorin/console/terminal_program.h>
#include <quorin/entry/form.h>
#include <quorin/output/cursor.h>
#include <quorin/window/table.h>

using namespace quorin;

int main(int argc, char** argv) {
    // --help and --version answer without taking the terminal.
    const char* usage = "Usage: quorin-hello-form [--help | --version]\nAsks for a name and an age.\n";
    if (int status = answer_help_or_version(argc, argv, "quorin-hello-form", usage); status >= 0)
        return status;

    // Takes the terminal: Ctrl-C leaves, Ctrl-Z stops the program until the shell's fg, Ctrl-L
    // draws the screen again. Not a terminal: it says why on standard error.
    if (!program_terminal_start("quorin-hello-form")) return 2;
    screen_open(0);  // starts the layer on a cleared screen

    // A bordered window with a title, shown at once, with the cursor, in colour scheme 3;
    // 0, 0 make the buffer as large as the inside of the window.
    std::int16_t w = win_create(5, 15, 15, 64, " Hello ", WIN_BORDER | WIN_SHOWN | WIN_CURSOR,
                                0, 0, 3, ' ');
    win_write(w, 1, 2, "Who are you, and how old?");
    win_write(w, 3, 2, "Name");
    win_write(w, 5, 2, "Age");
    win_write(w, 7, 2, "Enter: next field   Esc: done");

    // The values belong to the program and are edited in place. "X" takes any character and
    // makes a letter a capital, "x" keeps it as typed; "#" makes a numeric field.
    char name[21] = "                    ";
    char age[4] = "   ";
    field_add(3, 8, name, "Xxxxxxxxxxxxxxxxxxxx");
    field_add(5, 8, age, "###");
    KeyCode ended_by = fields_run();  // Enter after the last field, PgDn or Esc

    win_clear_window(w, -1);
    win_write(w, 1, 2, ended_by == KC_ESC ? "Left with Esc." : "Thank you.");
    win_write(w, 3, 2, "Press any key.");
    key_get();

    win_close_all(1);
    win_clear();
    pc_leave();  // gives the terminal back; standard output is the shell's again
    std::printf("name \"%s\", age \"%s\"\n", name, age);
    return 0;
}
