// SPDX-License-Identifier: MIT
// quorincfg: the configuration editor, on QUORIN.CNF in the current directory. `--help` and
// `--version` answer and end; what any other argument means is editor_arguments' to say.
#include <cstdio>

#include <quorin/app/config_file.h>
#include <quorin/app/editor_arguments.h>
#include <quorin/app/flow.h>
#include <quorin/console/program_arguments.h>
#include <quorin/console/terminal_program.h>

namespace {

constexpr char USAGE[] =
    "Usage: quorincfg [--help | --version | --mono | MONO]\n"
    "Edits QUORIN.CNF in the current directory (created when missing) on three pages.\n"
    "--mono, or any argument that does not begin with --, selects the monochrome colours.\n"
    "Esc saves and leaves, Ctrl-C leaves without saving; F1 shows help on the field and the keys;\n"
    "Ctrl-End clears the field from the cursor on; Ctrl-Z suspends, Ctrl-L redraws the screen.\n"
    "Needs a terminal of at least 40 x 10 (80 x 25 shows the whole screen).\n";

}  // namespace

int main(int argc, char** argv) {
    if (int status = quorin::answer_help_or_version(argc, argv, "quorincfg", USAGE); status >= 0)
        return status;
    quorin::EditorArguments arguments = quorin::editor_arguments(argc, argv);
    if (!arguments.refused.empty()) {
        std::fprintf(stderr, "quorincfg: %s\n%s", arguments.refused.c_str(), USAGE);
        return quorin::EXIT_ERROR;
    }
    quorin::config_std_fds_open();
    // Ctrl-C leaves without saving.
    if (!quorin::program_terminal_start("quorincfg", quorin::program_terminal_options(quorin::editor_interrupt)))
        return 1;
    return quorin::editor_run(arguments.attributes);
}
