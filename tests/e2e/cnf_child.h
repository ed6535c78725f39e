// Runs build/quorin-cnf as a child process, in a given directory, optionally with one of its
// standard descriptors closed or under a file size limit, and collects what it wrote.
#pragma once

#include <sys/resource.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "support/child_process.h"

#ifndef QUORIN_BUILD_DIR
#error "QUORIN_BUILD_DIR must name the build directory that holds quorin-cnf"
#endif

namespace quorin::test {

struct CnfCommand {
    std::vector<std::string> args;  // after the program's name
    int close_fd = -1;              // a standard descriptor closed before the start
    rlim_t file_size_limit = 0;     // RLIMIT_FSIZE of the run (as `ulimit -f`); 0: none
};

inline ChildResult cnf_tool(const std::string& cwd, CnfCommand command) {
    command.args.insert(command.args.begin(), "quorin-cnf");
    return run_in_child([&] {
        std::vector<char*> argv;
        for (std::string& a : command.args) argv.push_back(a.data());
        argv.push_back(nullptr);
        if (command.file_size_limit > 0) {
            rlimit limit{command.file_size_limit, RLIM_INFINITY};
            setrlimit(RLIMIT_FSIZE, &limit);
        }
        if (command.close_fd >= 0) close(command.close_fd);
        if (chdir(cwd.c_str()) == 0) execv(QUORIN_BUILD_DIR "/quorin-cnf", argv.data());
        _exit(127);
    });
}

}  // namespace quorin::test
