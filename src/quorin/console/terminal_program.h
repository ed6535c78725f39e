// SPDX-License-Identifier: MIT
// How an interactive program takes the terminal: the editor, the demo and the library's example
// start through the same routine, so they answer Ctrl-C, Ctrl-Z and Ctrl-L alike and honour the
// same settings of the environment. Part of the terminal presenter's library (quorin::terminal),
// beside it rather than in it, because it also sets up the layers above the presenter.
#pragma once

#include <quorin/console/program_arguments.h>
#include <quorin/console/terminal/terminal_presenter.h>

namespace quorin {

// Ends the program as Ctrl-C ends a program in a shell, with PROGRAM_STATUS_INTERRUPTED and the
// terminal given back on the way out. The Ctrl-C routine of a program that has nothing to save.
[[noreturn]] void program_interrupted();

// The presenter's options for an interactive program: Ctrl-Z suspends, Ctrl-L repaints, Ctrl-C
// calls `interrupt`, the mouse is reported (unless QUORIN_NO_MOUSE is set).
TerminalOptions program_terminal_options(void (*interrupt)() = program_interrupted);

// Starts the terminal presenter with `options` (terminal_start), then the user's settings of the
// environment for the layers above it (QUORIN_NO_EFFECTS: effects_from_environment). When there
// is no terminal to take, writes "<program>: <why>" on standard error and returns false; the
// program then ends with a status of its own.
bool program_terminal_start(const char* program, const TerminalOptions& options = program_terminal_options());

}  // namespace quorin
