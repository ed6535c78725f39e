// SPDX-License-Identifier: MIT
// quorin-demo: shows every capability of the user-interface library on a screen of its own.
// `--help` and `--version` answer and end; other arguments are not read.
#include <cstdio>
#include <string>

#include <quorin/console/program_arguments.h>
#include <quorin/console/terminal/terminal_presenter.h>
#include "demo/demo.h"

namespace {

constexpr char USAGE[] =
    "Usage: quorin-demo [--help | --version]\n"
    "A tour of the text-mode user-interface library, one screen per capability, from a menu.\n"
    "Ctrl-Z suspends, Ctrl-L redraws the screen.\n"
    "Needs a terminal of at least 40 x 10 (80 x 25 shows the whole screen).\n";

}  // namespace

int main(int argc, char** argv) {
    if (int status = quorin::answer_help_or_version(argc, argv, "quorin-demo", USAGE); status >= 0)
        return status;
    quorin::TerminalOptions options;
    options.suspend = true;
    options.repaint = true;
    std::string message;
    if (quorin::terminal_start(message, options) != 0) {
        std::fprintf(stderr, "quorin-demo: %s\n", message.c_str());
        return 2;
    }
    return quorin::demo_run();
}
