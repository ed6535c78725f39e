// SPDX-License-Identifier: MIT
// Runs build/quorin-cnf as a child process, in a given directory, optionally with one of its
// standard descriptors closed or redirected, under a limit, or as another user, and collects
// what it wrote.
#pragma once

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <initializer_list>
#include <string>
#include <utility>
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
    const char* stdin_path = nullptr;  // standard input opened from this path
    bool stdout_full = false;          // standard output is /dev/full
    bool other_user = false;           // run as nobody (65534) when the tests run as root
    rlim_t memory_limit = 0;           // RLIMIT_AS of the run (as `ulimit -v`); 0: none
    // Set in the environment of the run: the failing-write library (tests/programs) and its
    // settings, for instance.
    std::vector<std::pair<std::string, std::string>> env = {};
};

// The environment that preloads the failing-write library with these settings.
inline std::vector<std::pair<std::string, std::string>> failing_writes(
    std::initializer_list<std::pair<std::string, std::string>> settings) {
    std::vector<std::pair<std::string, std::string>> env{{"LD_PRELOAD", QUORIN_FAILING_WRITES},
                                                         {"ASAN_OPTIONS", "verify_asan_link_order=0"}};
    env.insert(env.end(), settings.begin(), settings.end());
    return env;
}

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
        if (command.memory_limit > 0) {
            rlimit limit{command.memory_limit, RLIM_INFINITY};
            setrlimit(RLIMIT_AS, &limit);
        }
        if (command.stdin_path) {
            int in = open(command.stdin_path, O_RDONLY);
            if (in < 0 || dup2(in, STDIN_FILENO) < 0) _exit(126);
        }
        if (command.stdout_full) {
            int full = open("/dev/full", O_WRONLY);
            if (full < 0 || dup2(full, STDOUT_FILENO) < 0) _exit(126);
        }
        const int program = open_program_as(QUORIN_BUILD_DIR "/quorin-cnf",
                                            command.other_user && geteuid() == 0 ? 65534 : -1);
        if (program < 0) _exit(126);
        for (const auto& [name, value] : command.env) setenv(name.c_str(), value.c_str(), 1);
        if (command.close_fd >= 0) close(command.close_fd);
        if (chdir(cwd.c_str()) == 0) exec_opened(program, argv.data());
        _exit(127);
    });
}

}  // namespace quorin::test
