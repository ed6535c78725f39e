// SPDX-License-Identifier: MIT
// Runs a piece of code in a forked child and collects what it wrote and how it ended, for
// operations that end the program (terminal errors, refusals).
#pragma once

#include <functional>
#include <string>

namespace quorin::test {

struct ChildResult {
    int exit_status = -1;  // the status passed to exit(), or -1 when the child did not exit
    std::string out;       // everything written to standard output
    std::string err;       // everything written to standard error
};

// Forks, runs `body` in the child (exiting with status 0 when it returns) and waits for it.
ChildResult run_in_child(const std::function<void()>& body);

// In a child about to run `program`: with `uid` -1 only opens it; otherwise opens it first,
// while this process may still reach it, then becomes user and group `uid` with no
// supplementary groups. A build inside a directory that user may not enter (root's home, where
// a clone of the project may well lie) is so still run as that user. Returns the descriptor
// for exec_opened, or -1 when a step failed.
int open_program_as(const char* program, int uid);
// Runs the program `open_program_as` opened, with `argv` and the environment as it stands now;
// returns only when that fails.
void exec_opened(int fd, char* const argv[]);

}  // namespace quorin::test
