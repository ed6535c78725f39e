// SPDX-License-Identifier: MIT
// quorin-demo: shows every capability of the user-interface library on a screen of its own.
// `--help` and `--version` answer and end; other arguments are not read.
#include <quorin/console/program_arguments.h>
#include <quorin/console/terminal_program.h>
#include "demo/demo.h"

namespace {

constexpr char USAGE[] =
    "Usage: quorin-demo [--help | --version]\n"
    "A tour of the text-mode user-interface library, one screen per capability, from a menu.\n"
    "Ctrl-C leaves, Ctrl-Z suspends, Ctrl-L redraws the screen.\n"
    "Needs a terminal of at least 40 x 10 (80 x 25 shows the whole screen).\n";

}  // namespace

int main(int argc, char** argv) {
    if (int status = quorin::answer_help_or_version(argc, argv, "quorin-demo", USAGE); status >= 0)
        return status;
    if (!quorin::program_terminal_start("quorin-demo")) return 2;
    return quorin::demo_run();
}
