// SPDX-License-Identifier: MIT
// quorin-cnf: the configuration of QUORIN.CNF from the command line.
#include <csignal>
#include <iostream>

#include <quorin/app/cnf_tool.h>
#include <quorin/app/config_file.h>

int main(int argc, char** argv) {
    quorin::config_std_fds_open();
    // A file size limit or a closed pipe comes back as a write error to report, not a kill.
    std::signal(SIGXFSZ, SIG_IGN);
    std::signal(SIGPIPE, SIG_IGN);
    // Unsynchronised streams read and write the descriptors themselves: a read error on
    // standard input then reaches the tool as the error it is, not as the end of the input.
    std::ios::sync_with_stdio(false);
    return quorin::cnf_run(argc, argv, std::cin, std::cout, std::cerr);
}
