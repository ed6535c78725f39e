// SPDX-License-Identifier: MIT
// quorin-cnf: reads and changes QUORIN.CNF from the command line, on the same record and file
// code as the editor, under the same rules for values.
#pragma once

#include <iosfwd>

#include <quorin/app/exit_status.h>

namespace quorin {

// Runs the tool on the command line argv[0..argc-1] (argv[0] is the program's name), reading
// an import from `in` when its file is "-", writing results to `out` and messages to `err`.
// Returns the exit status (app/exit_status.h). Nothing is written to the configuration file
// unless every setting and value of the command was accepted. Leaves no file open.
int cnf_run(int argc, const char* const* argv, std::istream& in, std::ostream& out, std::ostream& err);

}  // namespace quorin
