// SPDX-License-Identifier: MIT
#include <quorin/console/terminal_program.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include <quorin/window/effects.h>

namespace quorin {

// Sets up and leaves the terminal for interactive programs: the options carry the interrupt
// routine into the presenter, whose failure to start is reported on standard error and passed back
// as false.
void program_interrupted() {
    // The presenter's exit handler gives the terminal back.
    std::exit(PROGRAM_STATUS_INTERRUPTED);
}

TerminalOptions program_terminal_options(void (*interrupt)()) {
    TerminalOptions options;
    options.interrupt = interrupt;
    options.suspend = true;
    options.repaint = true;
    options.mouse = true;
    return options;
}

bool program_terminal_start(const char* program, const TerminalOptions& options) {
    std::string why;
    if (terminal_start(why, options) != 0) {
        std::fprintf(stderr, "%s: %s\n", program, why.c_str());
        return false;
    }
    // Runs only once the presenter has started, so a failed start returns before reaching it.
    effects_from_environment();
    return true;
}

}  // namespace quorin
