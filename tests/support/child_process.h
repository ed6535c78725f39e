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

}  // namespace quorin::test
