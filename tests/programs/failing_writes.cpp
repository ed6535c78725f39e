// SPDX-License-Identifier: MIT
// Loaded into a program under test with LD_PRELOAD: makes the calls that write and create
// files fail as a failing disk or a poorer file system would, so that end-to-end tests can
// show what the program does about each.
//
//   QUORIN_FAIL_WRITES_AFTER=N   the first N bytes written with pwrite succeed (a call that
//                                crosses the mark writes only up to it); later calls fail
//                                with EIO
//   QUORIN_FAIL_WRITES_TIMES=K   only K calls fail; after them writes succeed again
//                                (unset: every later call fails)
//   QUORIN_FAIL_CLOSE=NAME       close() of a file whose last name is NAME closes it, then
//                                reports EIO, as a network file system reports a write that
//                                failed late
//   QUORIN_NO_TMPFILE=1          open() with O_TMPFILE fails with EOPNOTSUPP, as on a file
//                                system without unnamed files
//   QUORIN_NO_LINKS=1            link() and linkat() fail with EPERM, as on vfat and exFAT
//   QUORIN_NO_RENAME_NOREPLACE=1 renameat2() with RENAME_NOREPLACE fails with EINVAL, as on
//                                a kernel or file system that does not offer it
//   QUORIN_KILL_AT_FSYNC=1       fsync() kills the program (SIGKILL), half way through
//                                whatever it was making durable
#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <cstdio>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdlib>
#include <cstring>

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

bool asked(const char* name) { return std::getenv(name) != nullptr; }

template <typename Function>
Function real_function(const char* name) {
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

// Whether the descriptor is open on a file whose last name is `name`.
bool named(int fd, const char* name) {
    char link[64], target[4096];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    ssize_t length = readlink(link, target, sizeof target - 1);
    if (length < 0) return false;
    target[length] = '\0';
    const char* slash = std::strrchr(target, '/');
    return std::strcmp(slash ? slash + 1 : target, name) == 0;
}

bool tmpfile_refused(int flags) { return (flags & O_TMPFILE) == O_TMPFILE && asked("QUORIN_NO_TMPFILE"); }

// The mode argument of open(), present only when the flags create a file.
mode_t mode_of(int flags, va_list& rest) {
    return (flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE ? mode_t(va_arg(rest, unsigned)) : 0;
}

using OpenFunction = int (*)(const char*, int, ...);
using OpenatFunction = int (*)(int, const char*, int, ...);

int open_checked(OpenFunction real, const char* path, int flags, mode_t mode) {
    if (tmpfile_refused(flags)) {
        errno = EOPNOTSUPP;
        return -1;
    }
    return real(path, flags, mode);
}

int openat_checked(OpenatFunction real, int dir, const char* path, int flags, mode_t mode) {
    if (tmpfile_refused(flags)) {
        errno = EOPNOTSUPP;
        return -1;
    }
    return real(dir, path, flags, mode);
}

int links_refused() {
    errno = EPERM;
    return -1;
}

}  // namespace

extern "C" ssize_t pwrite(int fd, const void* bytes, size_t count, off_t offset) {
    static auto real = real_function<PwriteFunction>("pwrite");
    return failing_pwrite(real, fd, bytes, count, offset);
}

extern "C" ssize_t pwrite64(int fd, const void* bytes, size_t count, off_t offset) {
    static auto real = real_function<PwriteFunction>("pwrite64");
    return failing_pwrite(real, fd, bytes, count, offset);
}

extern "C" int close(int fd) {
    static auto real = real_function<int (*)(int)>("close");
    const char* name = std::getenv("QUORIN_FAIL_CLOSE");
    bool fail = name && named(fd, name);
    int result = real(fd);
    if (!fail || result != 0) return result;
    errno = EIO;
    return -1;
}

extern "C" int open(const char* path, int flags, ...) {
    static auto real = real_function<OpenFunction>("open");
    va_list rest;
    va_start(rest, flags);
    mode_t mode = mode_of(flags, rest);
    va_end(rest);
    return open_checked(real, path, flags, mode);
}

extern "C" int open64(const char* path, int flags, ...) {
    static auto real = real_function<OpenFunction>("open64");
    va_list rest;
    va_start(rest, flags);
    mode_t mode = mode_of(flags, rest);
    va_end(rest);
    return open_checked(real, path, flags, mode);
}

extern "C" int openat(int dir, const char* path, int flags, ...) {
    static auto real = real_function<OpenatFunction>("openat");
    va_list rest;
    va_start(rest, flags);
    mode_t mode = mode_of(flags, rest);
    va_end(rest);
    return openat_checked(real, dir, path, flags, mode);
}

extern "C" int openat64(int dir, const char* path, int flags, ...) {
    static auto real = real_function<OpenatFunction>("openat64");
    va_list rest;
    va_start(rest, flags);
    mode_t mode = mode_of(flags, rest);
    va_end(rest);
    return openat_checked(real, dir, path, flags, mode);
}

extern "C" int link(const char* from, const char* to) {
    static auto real = real_function<int (*)(const char*, const char*)>("link");
    return asked("QUORIN_NO_LINKS") ? links_refused() : real(from, to);
}

extern "C" int linkat(int from_dir, const char* from, int to_dir, const char* to, int flags) {
    static auto real = real_function<int (*)(int, const char*, int, const char*, int)>("linkat");
    return asked("QUORIN_NO_LINKS") ? links_refused() : real(from_dir, from, to_dir, to, flags);
}

extern "C" int renameat2(int from_dir, const char* from, int to_dir, const char* to, unsigned flags) {
    static auto real = real_function<int (*)(int, const char*, int, const char*, unsigned)>("renameat2");
    if ((flags & RENAME_NOREPLACE) && asked("QUORIN_NO_RENAME_NOREPLACE")) {
        errno = EINVAL;
        return -1;
    }
    return real(from_dir, from, to_dir, to, flags);
}

extern "C" int fsync(int fd) {
    static auto real = real_function<int (*)(int)>("fsync");
    if (asked("QUORIN_KILL_AT_FSYNC")) raise(SIGKILL);
    return real(fd);
}
