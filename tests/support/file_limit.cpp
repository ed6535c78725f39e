// SPDX-License-Identifier: MIT
#include "support/file_limit.h"

namespace quorin::test {

// Lowers only the soft RLIMIT_FSIZE, so that an unprivileged process can raise it again up to the
// unchanged hard limit. SIGXFSZ is ignored before the limit drops and gets its old action back
// only after lift() has run.
FileSizeLimit::FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &saved_);
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGXFSZ, &ignore, &saved_action_);
    rlimit limit = saved_;
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
}

FileSizeLimit::~FileSizeLimit() {
    lift();
    sigaction(SIGXFSZ, &saved_action_, nullptr);
}

void FileSizeLimit::lift() { setrlimit(RLIMIT_FSIZE, &saved_); }

bool file_size_limit_set(pid_t pid, rlim_t bytes) {
    rlimit limit{};
    if (prlimit(pid, RLIMIT_FSIZE, nullptr, &limit) != 0) return false;
    limit.rlim_cur = bytes;
    return prlimit(pid, RLIMIT_FSIZE, &limit, nullptr) == 0;
}

}  // namespace quorin::test
