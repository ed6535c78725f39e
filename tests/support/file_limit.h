// SPDX-License-Identifier: MIT
// A limit on the size of the files this process may write (RLIMIT_FSIZE, as `ulimit -f`), for
// tests of writes that fail part way. SIGXFSZ is ignored meanwhile, as the programs ignore it,
// so that a write past the limit fails with EFBIG instead of ending the test. Both are put
// back when the limit goes out of scope.
#pragma once

#include <sys/resource.h>
#include <sys/types.h>

#include <csignal>

namespace quorin::test {

class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

    // Lifts the limit before the end of the scope (as space being freed would).
    void lift();

private:
    rlimit saved_{};
    struct sigaction saved_action_ {};
};

// Sets the soft file size limit of another process of this user (prlimit); true when it took.
bool file_size_limit_set(pid_t pid, rlim_t bytes);

}  // namespace quorin::test
