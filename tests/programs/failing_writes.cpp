// SPDX-License-Identifier: MIT
// Loaded into a program under test with LD_PRELOAD: makes its pwrite() calls fail as a failing
// disk would, so that end-to-end tests can show what the program does about an I/O error in
// the middle of a write.
//
//   QUORIN_FAIL_WRITES_AFTER=N   the first N bytes written with pwrite succeed (a call that
//                                crosses the mark writes only up to it); later calls fail
//                                with EIO
//   QUORIN_FAIL_WRITES_TIMES=K   only K calls fail; after them writes succeed again
//                                (unset: every later call fails)
#include <dlfcn.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace {

using PwriteFunction = ssize_t (*)(int, const void*, size_t, off_t);

long long allowed_bytes = -1;  // -1: not read from the environment yet
long long failures_left = -1;  // -1: no end to the failures

void settings_read() {
    if (allowed_bytes >= 0) return;
    const char* after = std::getenv("QUORIN_FAIL_WRITES_AFTER");
    const char* times = std::getenv("QUORIN_FAIL_WRITES_TIMES");
    allowed_bytes = after ? std::atoll(after) : (1LL << 62);
    failures_left = times ? std::atoll(times) : -1;
}

ssize_t failing_pwrite(PwriteFunction real, int fd, const void* bytes, size_t count, off_t offset) {
    settings_read();
    if (allowed_bytes == 0 && failures_left != 0) {
        if (failures_left > 0) --failures_left;
        errno = EIO;
        return -1;
    }
    if (static_cast<long long>(count) > allowed_bytes && failures_left != 0) count = size_t(allowed_bytes);
    ssize_t written = real(fd, bytes, count, offset);
    if (written > 0 && failures_left != 0) allowed_bytes -= written;
    return written;
}

}  // namespace

extern "C" ssize_t pwrite(int fd, const void* bytes, size_t count, off_t offset) {
    static auto real = reinterpret_cast<PwriteFunction>(dlsym(RTLD_NEXT, "pwrite"));
    return failing_pwrite(real, fd, bytes, count, offset);
}

extern "C" ssize_t pwrite64(int fd, const void* bytes, size_t count, off_t offset) {
    static auto real = reinterpret_cast<PwriteFunction>(dlsym(RTLD_NEXT, "pwrite64"));
    return failing_pwrite(real, fd, bytes, count, offset);
}
