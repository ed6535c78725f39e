// quorin-cnf: reads and changes QUORIN.CNF from the command line, on the same record and file
// code as the editor, under the same rules for values.
#pragma once

#include <iosfwd>

namespace quorin {

// Exit statuses of the tool. The lock refusal and the failed save have the editor's numbers.
constexpr int CNF_OK = 0;
constexpr int CNF_ERROR = 2;      // usage, unknown setting, refused value, unreadable or missing file
constexpr int CNF_LOCKED = 3;     // the file is read-only: another program is updating it
constexpr int CNF_SAVE_FAILED = 4;

// Runs the tool on the command line argv[0..argc-1] (argv[0] is the program's name), reading
// an import from `in` when its file is "-", writing results to `out` and messages to `err`.
// Returns the exit status. Nothing is written to the configuration file unless every setting
// and value of the command was accepted. Leaves no file open.
int cnf_run(int argc, const char* const* argv, std::istream& in, std::ostream& out, std::ostream& err);

}  // namespace quorin
