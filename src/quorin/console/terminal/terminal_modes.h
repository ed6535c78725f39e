// SPDX-License-Identifier: MIT
// The terminal's modes and the signals that concern them. The presenter takes the terminal
// (raw input, the alternate screen, no automatic margins) and every way out gives it back as
// it was found: a normal end, a stop (Ctrl-Z or a signal from outside), every signal whose
// default action ends the program, and crashes, a stack overflow included. What the signal
// handlers run is async-signal-safe. They are installed first and act only while the terminal
// is taken: the data they use is filled in by terminal_take before it marks the terminal taken,
// and does not change while it is.
#pragma once

#include <cstddef>

namespace quorin {

// Installs the handlers, once, before the terminal is taken. A signal that was ignored when
// the program started stays ignored (a program run under nohup keeps ignoring SIGHUP). SIGPIPE
// and SIGXFSZ are ignored, so that they come back as errors of the write that caused them.
// The handlers of ending signals and crashes run on an alternate stack.
void terminal_signals_install();

// Saves the terminal's modes and switches to raw input and the alternate screen, and with
// `mouse` mouse reporting on (until the terminal is given back, and on again whenever it is
// taken again). Returns false, with nothing changed, when the modes cannot be read or set.
bool terminal_take(bool mouse = false);

// Puts back everything terminal_take changed. Harmless when already done.
void terminal_give_back();

// Whether the terminal may have changed size or lost its picture (a window change, a return
// from a stop) since the last call; the mark is cleared.
bool terminal_changed();

// Stops the program as the terminal's suspend key does in a shell: the terminal is given back
// while it is stopped and taken again, to be repainted, once it continues. Nothing happens when
// the program started with stops ignored, or when no shell could continue it (an orphaned
// process group).
void terminal_suspend();

// Writes all of `bytes` to standard output; gives up when the terminal is gone.
void terminal_write(const char* bytes, std::size_t length);

}  // namespace quorin
