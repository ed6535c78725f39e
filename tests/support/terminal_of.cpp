// SPDX-License-Identifier: MIT
#include "support/terminal_of.h"

#include <fcntl.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace quorin::test {

// Follows the /proc link of the process's descriptor 0. O_NOCTTY keeps the terminal from becoming
// the caller's controlling terminal.
int open_terminal_of(pid_t pid) {
    std::error_code error;
    std::filesystem::path tty = std::filesystem::read_symlink("/proc/" + std::to_string(pid) + "/fd/0", error);
    if (error) return -1;
    return open(tty.c_str(), O_WRONLY | O_NOCTTY);
}

}  // namespace quorin::test
