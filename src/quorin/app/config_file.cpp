// SPDX-License-Identifier: MIT
#include <quorin/app/config_file.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <csignal>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

namespace quorin {

ConfigRecord config_record{};
ConfigRecord config_loaded{};
int config_handle = -1;

namespace {

// The name the open file was loaded under, for the messages of config_save and for opening it
// again; empty while nothing is loaded.
std::string config_path;
// The file's length at the load: a save that finds it shorter knows another program cut it.
off_t loaded_size = 0;

// Links followed one after another before giving up, as the kernel does.
constexpr int MOST_LINKS = 40;

constexpr mode_t WRITE_BITS = S_IWUSR | S_IWGRP | S_IWOTH;

ConfigResult failure(ConfigFailure kind, const std::string& path, const std::string& why) {
    ConfigResult result;
    result.failure = kind;
    result.path = path;
    result.why = why;
    return result;
}

ConfigResult failure_errno(ConfigFailure kind, const std::string& path, const char* step, int error) {
    return failure(kind, path, config_step_failed(step, error));
}

char* bytes_of(ConfigRecord& record) { return reinterpret_cast<char*>(&record); }

// Writes `count` bytes at `offset` (pwrite, so the file position never matters), repeating
// until every byte is out; returns 0 or the errno of the failure. `written`, when given,
// counts the bytes that reached the file.
int write_all(int fd, const char* bytes, std::size_t count, off_t offset, std::size_t* written = nullptr) {
    const off_t start = offset;
    auto done = [&](int error) {
        if (written) *written = std::size_t(offset - start);
        return error;
    };
    while (count > 0) {
        ssize_t n = pwrite(fd, bytes, count, offset);
        if (n < 0) {
            if (errno == EINTR) continue;
            return done(errno);
        }
        if (n == 0) return done(EIO);  // no progress and no reason: do not loop for ever
        bytes += n;
        count -= std::size_t(n);
        offset += n;
    }
    return done(0);
}

// Reads from offset 0 (pread) until `count` bytes or the end of the file; returns the number
// read or -1 with errno set.
ssize_t read_front(int fd, char* bytes, std::size_t count) {
    std::size_t done = 0;
    while (done < count) {
        ssize_t n = pread(fd, bytes + done, count - done, off_t(done));
        if (n < 0) {
            if (errno == EINTR) continue;
            return -1;
        }
        if (n == 0) break;
        done += std::size_t(n);
    }
    return ssize_t(done);
}

// The record that the first `count` bytes of a file stand for: those bytes with zero bytes
// behind them, or the blank record for an empty file, which holds nothing to lose.
void record_from_front(ConfigRecord& record, std::size_t count) {
    count = std::min<std::size_t>(count, CONFIG_RECORD_SIZE);
    std::memset(bytes_of(record) + count, 0, CONFIG_RECORD_SIZE - count);
    if (count == 0) config_record_blank(record);
}

// The directory part of a name ("" for a name without one).
std::string directory_of(const std::string& name) {
    std::size_t slash = name.find_last_of('/');
    if (slash == std::string::npos) return "";
    return slash == 0 ? "/" : name.substr(0, slash);
}

// The descriptor `fd` when it is open on a regular file, `st` holding its status; else it is
// closed, and -1 with `why`.
int regular_file_only(int fd, struct stat& st, std::string& why) {
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) return fd;
    close(fd);
    why = "cannot open: it is not a regular file";
    return -1;
}

// What looking at the link `name` (taken from `dir`) found.
enum class LinkLook { READ, REPLACED, REFUSED };

// Reads the target of the link `name` (taken from `dir`) when the link belongs to this user or
// to root. It is checked and read through a descriptor that holds the link itself, so it
// cannot be swapped between the check and the use. REPLACED: no link stands there any more;
// REFUSED: `why` says why it is not followed.
LinkLook trusted_link_read(int dir, const std::string& name, std::string& target, std::string& why) {
    int link = openat(dir, name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
    if (link < 0) {
        why = config_step_failed("open", errno);
        return LinkLook::REFUSED;
    }
    struct stat st;
    char bytes[PATH_MAX];
    ssize_t length = -1;
    bool is_link = fstat(link, &st) == 0 && S_ISLNK(st.st_mode);
    bool trusted = is_link && (st.st_uid == geteuid() || st.st_uid == 0);
    if (trusted) length = readlinkat(link, "", bytes, sizeof bytes - 1);
    int read_error = errno;
    close(link);
    if (!is_link) return LinkLook::REPLACED;
    if (!trusted) {
        why = "cannot open: it is a symbolic link that belongs to another user";
        return LinkLook::REFUSED;
    }
    if (length < 0) {
        why = config_step_failed("open", read_error);
        return LinkLook::REFUSED;
    }
    target.assign(bytes, std::size_t(length));
    return LinkLook::READ;
}

// Why a link that leads to nothing cannot be opened: its own name is there, so the system's
// reason alone ("No such file or directory") would not say what is missing.
std::string link_target_missing(const std::string& target) {
    return "cannot open " + target + ", where the link leads: " + config_error_text(ENOENT);
}

// Opens `path` with `flags`. A link in the last place of the name is followed only when it
// belongs to this user or to root (trusted_link_read); what is opened must be a regular file.
// Returns the descriptor with `st` holding its status, or -1 with `why` set.
int open_checked(const std::string& path, int flags, struct stat& st, std::string& why) {
    std::string name = path;
    int dir = AT_FDCWD;  // the directory a relative name is taken from; ours to close if >= 0
    auto give_up = [&](const std::string& text) {
        if (dir >= 0) close(dir);
        why = text;
        return -1;
    };
    for (int hop = 0; hop <= MOST_LINKS; ++hop) {
        // O_NONBLOCK: opening a pipe or a device that waits must not hang the program.
        int fd = openat(dir, name.c_str(), flags | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0) {
            if (dir >= 0) close(dir);
            return regular_file_only(fd, st, why);
        }
        if (errno == ENOENT && hop > 0) return give_up(link_target_missing(name));
        if (errno != ELOOP) return give_up(config_step_failed("open", errno));
        std::string target, refusal;
        LinkLook look = trusted_link_read(dir, name, target, refusal);
        if (look == LinkLook::REPLACED) continue;  // replaced between the two looks: look again
        if (look == LinkLook::REFUSED) return give_up(refusal);
        // A relative target is taken from the directory that holds the link.
        std::string parent = directory_of(name);
        if (target[0] != '/' && !parent.empty()) {
            int next = openat(dir, parent.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
            if (next < 0) return give_up(config_step_failed("open", errno));
            if (dir >= 0) close(dir);
            dir = next;
        }
        name = target;
    }
    return give_up(config_step_failed("open", ELOOP));
}

// The directory that `dir` (which may be opened for its path alone) stands for, opened for
// reading; -1 when it cannot be.
int directory_read_open(int dir) { return openat(dir, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC); }

// Flushes the directory `dir`, so that a name just linked into it survives a crash. Only a hint
// of durability: a file system that cannot do it has nothing to flush.
void directory_flush(int dir) {
    int fd = directory_read_open(dir);
    if (fd < 0) return;
    fsync(fd);
    close(fd);
}

// Writes the blank record into the new file `fd` and flushes it. Returns 0 or the errno of the
// failure.
int blank_write(int fd) {
    ConfigRecord blank{};
    config_record_blank(blank);
    int error = write_all(fd, bytes_of(blank), CONFIG_RECORD_SIZE, 0);
    if (error == 0 && fsync(fd) != 0) error = errno;
    return error;
}

// The front of the names of the temporary files that creations of `name` make beside it; the
// process's number and an attempt number follow: ".QUORIN.CNF.<pid>.<attempt>".
std::string temp_front(const std::string& name) { return "." + name + "."; }

// The process named in what follows a temporary file's front ("<pid>.<attempt>"), or 0 when
// the name is not one of ours.
pid_t temp_owner(std::string_view rest) {
    std::size_t dot = rest.find('.');
    auto digits = [](std::string_view text) {
        return !text.empty() && text.size() < 10 &&
               std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    if (dot == std::string_view::npos || !digits(rest.substr(0, dot)) || !digits(rest.substr(dot + 1))) return 0;
    return pid_t(std::stol(std::string(rest.substr(0, dot))));
}

// Removes from the directory `dir` the temporary files of creations of `name` whose process is
// gone: a run killed between making its temporary file and linking it leaves one behind.
void stale_temps_remove(int dir, const std::string& name) {
    int fd = directory_read_open(dir);
    DIR* listing = fd < 0 ? nullptr : fdopendir(fd);
    if (!listing) {
        if (fd >= 0) close(fd);
        return;
    }
    const std::string front = temp_front(name);
    while (const dirent* entry = readdir(listing)) {
        std::string_view entry_name = entry->d_name;
        if (entry_name.substr(0, front.size()) != front) continue;
        pid_t owner = temp_owner(entry_name.substr(front.size()));
        struct stat st;
        if (owner <= 0 || fstatat(dir, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode)) continue;
        if (kill(owner, 0) != 0 && errno == ESRCH) unlinkat(dir, entry->d_name, 0);
    }
    closedir(listing);
}

// Gives the unnamed file `fd` the name `name` in `dir`; a name that appeared meanwhile is
// kept. Returns 0 or the errno of the failure.
int unnamed_link(int fd, int dir, const std::string& name) {
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    if (linkat(AT_FDCWD, self.c_str(), dir, name.c_str(), AT_SYMLINK_FOLLOW) == 0 || errno == EEXIST) return 0;
    // Without /proc mounted, only a privileged process may link a descriptor itself.
    if (errno != ENOENT) return errno;
    if (linkat(fd, "", dir, name.c_str(), AT_EMPTY_PATH) == 0 || errno == EEXIST) return 0;
    return errno;
}

// Creates `name` in `dir` as an unnamed file (O_TMPFILE) that gets its name only once it holds
// the whole record: a run killed before leaves nothing. `unsupported` says that the file
// system offers no unnamed files. Returns 0 or the errno of the failure.
int unnamed_create(int dir, const std::string& name, bool& unsupported) {
    int fd = openat(dir, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, 0666);
    if (fd < 0) {
        unsupported = errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL;
        return errno;
    }
    int error = blank_write(fd);
    if (error == 0) error = unnamed_link(fd, dir, name);
    close(fd);
    return error;
}

// Creates `name` in `dir` exclusively and writes the blank record into it, for a file system
// that can neither link nor rename without replacing; a file of this name that appeared
// meanwhile is kept. A write that fails takes the short file away again. Returns 0 or the
// errno of the failure.
int exclusive_create(int dir, const std::string& name) {
    int fd = openat(dir, name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) return errno == EEXIST ? 0 : errno;
    int error = blank_write(fd);
    if (close(fd) != 0 && error == 0) error = errno;
    if (error != 0) unlinkat(dir, name.c_str(), 0);
    return error;
}

// Puts the whole temporary file `temp` in place as `name`, never over a file that appeared
// meanwhile: a link where the file system has hard links, else a rename that does not
// replace, else an exclusive create. Returns 0 or the errno of the failure.
int temp_into_place(int dir, const std::string& temp, const std::string& name) {
    if (linkat(dir, temp.c_str(), dir, name.c_str(), 0) == 0 || errno == EEXIST) return 0;
    if (errno != EPERM && errno != EOPNOTSUPP) return errno;  // EPERM: no hard links (vfat, exFAT)
    if (renameat2(dir, temp.c_str(), dir, name.c_str(), RENAME_NOREPLACE) == 0 || errno == EEXIST) return 0;
    if (errno != EINVAL && errno != ENOSYS) return errno;  // EINVAL, ENOSYS: not offered here
    return exclusive_create(dir, name);
}

// Creates `name` in `dir` through a temporary file beside it, named after this process so that
// a later creation can remove it when this run was killed. Returns 0 or the errno of the
// failure.
int named_create(int dir, const std::string& name) {
    const std::string front = temp_front(name) + std::to_string(getpid()) + ".";
    std::string temp;
    int fd = -1;
    for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
        temp = front + std::to_string(attempt);
        fd = openat(dir, temp.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) return errno;
    int error = blank_write(fd);
    if (close(fd) != 0 && error == 0) error = errno;
    if (error == 0) error = temp_into_place(dir, temp, name);
    unlinkat(dir, temp.c_str(), 0);  // gone already when it was renamed into place
    return error;
}

// Creates the file whole, holding the blank record, so that no run, even one killed part way,
// leaves a short file under the name or a temporary file for good; a file that appeared since
// the file test is kept and loaded as it is.
ConfigResult create_blank(const std::string& path) {
    const std::string dir_name = directory_of(path), name(path_last_part(path));
    int dir = open(dir_name.empty() ? "." : dir_name.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    int error = dir < 0 ? errno : 0;
    if (dir >= 0) {
        stale_temps_remove(dir, name);
        bool unsupported = false;
        error = unnamed_create(dir, name, unsupported);
        if (unsupported) error = named_create(dir, name);
        if (error == 0) directory_flush(dir);  // the directory the file was linked into
        close(dir);
    }
    if (error != 0) {
        ConfigResult result = failure_errno(ConfigFailure::WRITE, path, "create", error);
        result.creating = true;
        return result;
    }
    return {};
}

// The signal that ends a wait for the writers' lock: it only interrupts the waiting flock().
void lock_wait_over(int) {}

// Waits at most `seconds` for the writers' lock on `fd`. The wait sleeps in flock() until the
// holder lets go or a timer's signal ends it; the timer repeats after its first expiry, so that
// a signal that comes just before flock() is entered cannot leave it waiting for good.
// Returns 0 or the errno of the failure (EWOULDBLOCK when the time ran out).
int lock_wait(int fd, int seconds) {
    struct sigaction quiet {}, previous {};
    quiet.sa_handler = lock_wait_over;  // no SA_RESTART: flock() returns EINTR
    sigemptyset(&quiet.sa_mask);
    sigaction(SIGALRM, &quiet, &previous);
    sigset_t alarm, mask;
    sigemptyset(&alarm);
    sigaddset(&alarm, SIGALRM);
    sigprocmask(SIG_UNBLOCK, &alarm, &mask);
    itimerval timer{{0, 10000}, {seconds, 0}}, stopped{};
    setitimer(ITIMER_REAL, &timer, nullptr);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    int error = 0;
    while (flock(fd, LOCK_EX) != 0) {
        error = errno;
        if (error != EINTR) break;
        if (std::chrono::steady_clock::now() >= deadline) {
            error = EWOULDBLOCK;
            break;
        }
        error = 0;
    }
    setitimer(ITIMER_REAL, &stopped, nullptr);
    sigprocmask(SIG_SETMASK, &mask, nullptr);
    sigaction(SIGALRM, &previous, nullptr);
    return error;
}

// Takes the writers' lock on `fd`, waiting at most `seconds` for another holder to let go.
// Returns 0 or the errno of the failure.
int lock_take(int fd, int seconds) {
    if (flock(fd, LOCK_EX | LOCK_NB) == 0) return 0;
    if (errno != EWOULDBLOCK || seconds <= 0) return errno;
    return lock_wait(fd, seconds);
}

// The first failure of loading an open descriptor for changing, or ok; `st` is its status
// taken when it was opened.
ConfigResult lock_for_change(int fd, const struct stat& st, const std::string& path, int wait_seconds) {
    if ((st.st_mode & WRITE_BITS) == 0)
        return failure(ConfigFailure::LOCKED, path, config_error_text(EACCES));
    if (int error = lock_take(fd, wait_seconds); error != 0) {
        if (error == EWOULDBLOCK) return failure(ConfigFailure::LOCKED, path, CONFIG_LOCK_HELD);
        return failure_errno(ConfigFailure::READ, path, "lock", error);
    }
    return {};
}

// Opens `path` for changing, as the load does: through the link rule, a regular file, with
// write bits, locked. Returns the descriptor with `st` holding its status, or -1 with `result`
// saying why.
int open_for_change(const std::string& path, int wait_seconds, struct stat& st, ConfigResult& result) {
    std::string why;
    int fd = open_checked(path, O_RDWR, st, why);
    if (fd < 0) {
        result = failure(ConfigFailure::READ, path, why);
        return -1;
    }
    result = lock_for_change(fd, st, path, wait_seconds);
    if (result.ok()) return fd;
    close(fd);
    return -1;
}

// The file as it was just before a save touched it: its first bytes and its length.
struct FileFront {
    ConfigRecord bytes{};
    std::size_t count = 0;
    off_t size = 0;
};

// The record to write over a file whose front is `front`: config_record, unless the file holds
// a whole record that is no longer the one loaded; then the disk's record with only the
// settings changed since the load brought onto it. A file shorter than that holds no newer
// record, only what is left of one: config_record is written whole over it, and `result` says
// so: that another program cut it when it is shorter than at the load, else that it grows.
ConfigRecord record_to_write(const FileFront& front, const std::string& path, ConfigResult& result) {
    if (front.size < std::min<off_t>(loaded_size, CONFIG_RECORD_SIZE))
        result.notices.push_back(path + ": another program had cut the file to " + byte_count(front.size) +
                                 "; it was written whole again");
    else if (front.size < CONFIG_RECORD_SIZE)
        result.notices.push_back(path + ": the file held " + byte_count(front.size) + ", less than a record; it now " +
                                 "holds the whole record of " + byte_count(CONFIG_RECORD_SIZE));
    if (front.size < CONFIG_RECORD_SIZE || std::memcmp(&front.bytes, &config_loaded, sizeof front.bytes) == 0)
        return config_record;
    ConfigRecord merged = front.bytes;
    for (const ConfigSetting& s : config_settings)
        if (config_setting_changed(s))
            std::memcpy(config_setting_field(merged, s), config_setting_field(config_record, s), std::size_t(s.width));
    return merged;
}

// Undoes a save that failed after writing `written` bytes from offset 0: the old bytes go back
// over those, a file that was extended is cut back to its length, and it is flushed. Returns
// 0 or the errno of the failure.
int put_back(int fd, FileFront& front, std::size_t written) {
    int error = write_all(fd, bytes_of(front.bytes), std::min(written, front.count), 0);
    if (error == 0 && front.size < CONFIG_RECORD_SIZE && ftruncate(fd, front.size) != 0) error = errno;
    if (error == 0 && fsync(fd) != 0) error = errno;
    return error;
}

// Reserves the blocks of the whole record in a file shorter than it, so that the write cannot
// run out of space half way. Returns 0 or the errno of the failure.
int space_reserve(int fd, const FileFront& front) {
    if (front.size >= CONFIG_RECORD_SIZE) return 0;
    return posix_fallocate(fd, 0, CONFIG_RECORD_SIZE);
}

// Why the open file `fd` may not be saved now, or ok; `size` is set to its length. A file that
// is no longer the one its name leads to (deleted, moved away, or another file renamed over the
// name, which is how programs replace a file whole) would take the record with it, or keep it
// only under another name such as a backup's hard link: it is closed, and the next save opens
// the name again.
ConfigResult save_refusal(int fd, const std::string& path, off_t& size) {
    struct stat held, named;
    if (fstat(fd, &held) != 0) return failure_errno(ConfigFailure::WRITE, path, "check", errno);
    // Another program cleared the write bits: it has taken the file under the convention.
    if ((held.st_mode & WRITE_BITS) == 0) return failure(ConfigFailure::LOCKED, path, config_error_text(EACCES));
    size = held.st_size;
    std::string why = "cannot save: the file has been deleted";
    int now = held.st_nlink == 0 ? -1 : open_checked(path, O_RDONLY, named, why);
    if (now >= 0) {
        close(now);
        if (named.st_dev == held.st_dev && named.st_ino == held.st_ino) return {};
        why = "cannot save: the name now leads to another file";
    }
    config_close();
    return failure(ConfigFailure::WRITE, path, why);
}

// Writes `out` over the front of the file, the space reserved first, and flushes it. Returns
// 0, or the errno of the failure with `step` naming the step and `written` the bytes that
// reached the file.
int record_write(int fd, const FileFront& front, ConfigRecord& out, const char*& step, std::size_t& written) {
    step = "reserve space";
    written = 0;
    int error = space_reserve(fd, front);
    if (error == 0) {
        step = "write";
        error = write_all(fd, bytes_of(out), CONFIG_RECORD_SIZE, 0, &written);
    }
    if (error == 0 && fsync(fd) != 0) {
        step = "flush to disk";
        error = errno;
    }
    return error;
}

// The failure of `step` with `error` after `written` bytes went out, once the old bytes are
// put back; when even that fails the file may be damaged.
ConfigResult write_failure_undone(int fd, FileFront& front, const std::string& path, const char* step, int error,
                                  std::size_t written) {
    ConfigResult result = failure_errno(ConfigFailure::WRITE, path, step, error);
    int undo = put_back(fd, front, written);
    if (undo != 0) result.undo_failed = config_error_text(undo);
    return result;
}

}  // namespace

std::string byte_count(long long bytes) { return std::to_string(bytes) + (bytes == 1 ? " byte" : " bytes"); }

std::string_view path_last_part(std::string_view path) {
    std::size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

void config_std_fds_open() {
    for (int fd = 0; fd <= 2; ++fd) {
        if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
        // open() hands out the lowest free descriptor, which is this one.
        int null = open("/dev/null", O_RDWR);
        if (null >= 0 && null != fd) close(null);
    }
}

ConfigFileTest config_file_test(const char* path) {
    ConfigFileTest test;
    struct stat st;
    if (stat(path, &st) != 0) {
        // A link that leads to nothing is there too: the load then says where it leads.
        test.exists = errno != ENOENT || lstat(path, &st) == 0 || errno != ENOENT;
        return test;
    }
    test.exists = true;
    // Only a file is updated under the convention: a directory or a pipe without write bits is
    // refused by config_load as no regular file, since trying again would not help.
    if (S_ISREG(st.st_mode) && (st.st_mode & WRITE_BITS) == 0) {
        test.read_only = true;
        test.error = EACCES;
    }
    return test;
}

ConfigResult config_load(bool existed, const char* path, ConfigAccess access, int wait_seconds) {
    config_file_reset();
    bool change = access == ConfigAccess::CHANGE;
    if (!existed && change) {
        ConfigResult created = create_blank(path);
        if (!created.ok()) return created;
    }
    struct stat st;
    ConfigResult result;
    std::string why;
    int fd = change ? open_for_change(path, wait_seconds, st, result) : open_checked(path, O_RDONLY, st, why);
    if (fd < 0) return change ? result : failure(ConfigFailure::READ, path, why);
    ssize_t got = read_front(fd, bytes_of(config_record), CONFIG_RECORD_SIZE);
    if (got < 0) {
        result = failure_errno(ConfigFailure::READ, path, "read", errno);
        close(fd);
        config_record = ConfigRecord{};
        return result;
    }
    record_from_front(config_record, std::size_t(got));
    config_loaded = config_record;
    config_handle = fd;
    config_path = path;
    loaded_size = st.st_size;
    return result;
}

ConfigResult config_save() {
    if (config_path.empty()) return failure(ConfigFailure::WRITE, CONFIG_FILE_NAME, "cannot save: no record was loaded");
    const std::string path = config_path;
    if (config_handle < 0) {
        // The last try found the name leading elsewhere: this one opens what it leads to now.
        struct stat st;
        ConfigResult opened;
        config_handle = open_for_change(path, 0, st, opened);
        if (config_handle < 0) return opened;
    }
    int fd = config_handle;
    FileFront front;
    if (ConfigResult refused = save_refusal(fd, path, front.size); !refused.ok()) return refused;
    ssize_t got = read_front(fd, bytes_of(front.bytes), CONFIG_RECORD_SIZE);
    if (got < 0) return failure_errno(ConfigFailure::WRITE, path, "read", errno);
    front.count = std::size_t(got);
    ConfigResult result;
    ConfigRecord out = record_to_write(front, path, result);

    const char* step = nullptr;
    std::size_t written = 0;
    if (int error = record_write(fd, front, out, step, written); error != 0)
        return write_failure_undone(fd, front, path, step, error, written);
    // Kept only now: a later try must still tell the operator's changes from the disk's.
    config_record = out;
    config_handle = -1;
    // The record is on disk: a close that fails now loses nothing, and is only reported.
    if (close(fd) != 0)
        result.notices.push_back(path + ": " + config_step_failed("close", errno) +
                                 " (the record had been written and flushed to disk)");
    return result;
}

bool config_setting_changed(const ConfigSetting& setting) {
    return std::memcmp(config_setting_field(config_record, setting), config_setting_field(config_loaded, setting),
                       std::size_t(setting.width)) != 0;
}

void config_close() {
    if (config_handle >= 0) close(config_handle);
    config_handle = -1;
}

std::string ConfigResult::reason() const {
    return path + ": " + why + (damaged() ? "; putting the old bytes back failed: " + undo_failed : "");
}

std::string ConfigResult::consequence() const {
    if (creating) return config_not_created(path);
    return damaged() ? path + " may be damaged." : config_not_changed(path);
}

std::string config_not_changed(const std::string& path) { return path + " was not changed."; }

std::string config_not_created(const std::string& path) { return path + " was not created."; }

const char* config_error_text(int error) { return std::strerror(error); }

std::string config_step_failed(const char* step, int error) {
    return std::string("cannot ") + step + ": " + config_error_text(error);
}

void config_file_reset() {
    config_close();
    config_record = ConfigRecord{};
    config_loaded = ConfigRecord{};
    config_path.clear();
    loaded_size = 0;
}

}  // namespace quorin
