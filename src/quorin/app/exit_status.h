// SPDX-License-Identifier: MIT
// Exit statuses of both programs, the editor and quorin-cnf: a script reads the same number for
// the same outcome whichever of them it ran. A terminal error ends with 1 (fatal_error).
#pragma once

#include <quorin/console/program_arguments.h>

namespace quorin {

constexpr int EXIT_OK = 0;
// quorin-cnf: standard output could not be written (a failed or short write, a failed flush), so
// what it printed is lost. The editor ends with the same 1 on a terminal error.
constexpr int EXIT_OUTPUT_FAILED = 1;
// The editor: QUORIN.CNF exists but could not be opened or read. quorin-cnf: that, or a command
// it refused (usage, unknown setting, refused value, missing file).
constexpr int EXIT_ERROR = 2;
constexpr int EXIT_REFUSED = 3;    // QUORIN.CNF may not be written: another program is updating it
constexpr int EXIT_NOT_SAVED = 4;  // writing QUORIN.CNF back failed
constexpr int EXIT_INTERRUPTED = PROGRAM_STATUS_INTERRUPTED;  // the editor left with Ctrl-C; nothing was written

}  // namespace quorin
