// SPDX-License-Identifier: MIT
// The terminal of a running process, opened as another program of the same user would open it
// (`write`, `wall`, a shell that shares it), to write on it or change its modes behind the
// program's back.
#pragma once

#include <sys/types.h>

namespace quorin::test {

// A descriptor open for writing on the terminal that is standard input of `pid`, or -1. The
// caller closes it.
int open_terminal_of(pid_t pid);

}  // namespace quorin::test
