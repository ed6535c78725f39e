// SPDX-License-Identifier: MIT
#include "support/child_process.h"

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <cstdio>
#include <cstdlib>
#include <sys/wait.h>
#include <unistd.h>

namespace quorin::test {
namespace {

// Reads both pipes until the child closes them, so neither can fill up and block it.
void drain(int out_fd, int err_fd, ChildResult& result) {
    pollfd fds[2] = {{out_fd, POLLIN, 0}, {err_fd, POLLIN, 0}};
    std::string* sinks[2] = {&result.out, &result.err};
    int open_pipes = 2;
    char buffer[4096];
    while (open_pipes > 0) {
        if (poll(fds, 2, -1) < 0) break;
        for (int i = 0; i < 2; ++i) {
            // A closed pipe may report POLLHUP without POLLIN; reading it then returns 0, which
            // ends that pipe below.
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP))) continue;
            ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
            if (n > 0) {
                sinks[i]->append(buffer, std::size_t(n));
            } else {
                close(fds[i].fd);
                // poll ignores negative descriptors, so the other pipe can be drained alone.
                fds[i].fd = -1;
                --open_pipes;
            }
        }
    }
}

}  // namespace

ChildResult run_in_child(const std::function<void()>& body) {
    ChildResult result;
    int out_pipe[2], err_pipe[2];
    if (pipe(out_pipe) != 0 || pipe(err_pipe) != 0) return result;
    // Output still buffered here would be copied by fork and turn up in the child's captured text.
    std::fflush(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
        dup2(out_pipe[1], STDOUT_FILENO);
        dup2(err_pipe[1], STDERR_FILENO);
        close(out_pipe[0]);
        close(err_pipe[0]);
        body();
        // _exit does not flush stdio, so what body printed must be flushed first.
        std::fflush(nullptr);
        _exit(0);
    }
    // While the parent holds a write end, read never reports the end and drain would not return.
    close(out_pipe[1]);
    close(err_pipe[1]);
    drain(out_pipe[0], err_pipe[0], result);
    int status = 0;
    waitpid(pid, &status, 0);
    // A child killed by a signal keeps exit_status at -1.
    if (WIFEXITED(status)) result.exit_status = WEXITSTATUS(status);
    return result;
}

int open_program_as(const char* program, int uid) {
    int fd = open(program, O_RDONLY | O_CLOEXEC);
    if (fd < 0 || uid < 0) return fd;
    // The user changes last, because giving up root also gives up the right to change groups.
    if (setgroups(0, nullptr) != 0 || setgid(gid_t(uid)) != 0 || setuid(uid_t(uid)) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

void exec_opened(int fd, char* const argv[]) { fexecve(fd, argv, environ); }

}  // namespace quorin::test
