// SPDX-License-Identifier: MIT
#include <quorin/app/config_file.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quorin {

ConfigRecord config_record{};
ConfigRecord config_loaded{};
int config_handle = -1;

namespace {

// The name the open file was loaded under, for the messages of config_save.
std::string config_path;

// Links followed one after another before giving up, as the kernel does.
constexpr int MOST_LINKS = 40;

constexpr mode_t WRITE_BITS = S_IWUSR | S_IWGRP | S_IWOTH;

// Sets why a load or save failed, and the same after the file's name.
void set_why(ConfigResult& result, const std::string& path, const std::string& why) {
    result.why = why;
    result.reason = path + ": " + why;
}

ConfigResult failure(ConfigFailure kind, const std::string& path, const std::string& why) {
    ConfigResult result;
    result.ok = false;
    result.failure = kind;
    set_why(result, path, why);
    result.consequence = config_not_changed(path);
    return result;
}

// A save failed and what it leaves cannot be vouched for.
void mark_damaged(ConfigResult& result, const std::string& path) {
    result.damaged = true;
    result.consequence = path + " may be damaged.";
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

// The directory part of a name ("" for a name without one) and its last part.
std::string directory_of(const std::string& name) {
    std::size_t slash = name.find_last_of('/');
    if (slash == std::string::npos) return "";
    return slash == 0 ? "/" : name.substr(0, slash);
}

std::string last_part_of(const std::string& name) {
    std::size_t slash = name.find_last_of('/');
    return slash == std::string::npos ? name : name.substr(slash + 1);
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

// Flushes a directory, so that a name just linked into it survives a crash. Only a hint of
// durability: a file system that cannot do it has nothing to flush.
void directory_flush(const std::string& dir) {
    int fd = open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    fsync(fd);
    close(fd);
}

// Creates the file whole, holding the blank record: written to a temporary file beside it,
// flushed, then linked into place, so that a run killed part way leaves no short file under
// the name. link() never replaces a name: a file that appeared since the file test is kept
// and loaded as it is.
ConfigResult create_blank(const std::string& path) {
    std::string dir = directory_of(path);
    std::string prefix = (dir.empty() ? "" : dir + "/") + "." + last_part_of(path) + "." +
                         std::to_string(getpid()) + ".";
    std::string temp;
    int fd = -1;
    for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
        temp = prefix + std::to_string(attempt);
        fd = open(temp.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) break;
    }
    int error = fd < 0 ? errno : 0;
    if (fd >= 0) {
        ConfigRecord blank{};
        config_record_blank(blank);
        error = write_all(fd, bytes_of(blank), CONFIG_RECORD_SIZE, 0);
        if (error == 0 && fsync(fd) != 0) error = errno;
        if (close(fd) != 0 && error == 0) error = errno;
        if (error == 0 && link(temp.c_str(), path.c_str()) != 0 && errno != EEXIST) error = errno;
        unlink(temp.c_str());
    }
    if (error != 0) {
        ConfigResult result = failure_errno(ConfigFailure::WRITE, path, "create", error);
        result.consequence = path + " was not created.";
        return result;
    }
    directory_flush(dir);
    return {};
}

// The first failure of loading an open descriptor for changing, or ok; `st` is its status
// taken when it was opened.
ConfigResult lock_for_change(int fd, const struct stat& st, const std::string& path) {
    if ((st.st_mode & WRITE_BITS) == 0)
        return failure(ConfigFailure::LOCKED, path, config_error_text(EACCES));
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EWOULDBLOCK) return failure(ConfigFailure::LOCKED, path, CONFIG_LOCK_HELD);
        return failure_errno(ConfigFailure::READ, path, "lock", errno);
    }
    return {};
}

// The record to write: config_record, unless the record on disk is no longer the one loaded;
// then the disk's record with only the settings changed since the load brought onto it.
ConfigRecord changes_merged(const ConfigRecord& on_disk) {
    if (std::memcmp(&on_disk, &config_loaded, sizeof on_disk) == 0) return config_record;
    ConfigRecord merged = on_disk;
    for (const ConfigSetting& s : config_settings)
        if (config_setting_changed(s))
            std::memcpy(config_setting_field(merged, s), config_setting_field(config_record, s), std::size_t(s.width));
    return merged;
}

// The file as it was just before a save touched it: its first bytes and its length.
struct FileFront {
    ConfigRecord bytes{};
    std::size_t count = 0;
    off_t size = 0;
};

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

// Why the open file `fd` may not be saved now, or ok; `size` is set to its length.
ConfigResult save_refusal(int fd, const std::string& path, off_t& size) {
    struct stat st;
    if (fstat(fd, &st) != 0) return failure_errno(ConfigFailure::WRITE, path, "check", errno);
    // Another program cleared the write bits: it has taken the file under the convention.
    if ((st.st_mode & WRITE_BITS) == 0) return failure(ConfigFailure::LOCKED, path, config_error_text(EACCES));
    // Deleted, or another file renamed over the name: the record would go with this one.
    if (st.st_nlink == 0) return failure(ConfigFailure::WRITE, path, "cannot save: the file has been deleted");
    size = st.st_size;
    return {};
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
    if (undo != 0) {
        mark_damaged(result, path);
        set_why(result, path, result.why + "; putting the old bytes back failed: " + config_error_text(undo));
    }
    return result;
}

}  // namespace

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
        test.exists = errno != ENOENT;
        return test;
    }
    test.exists = true;
    if ((st.st_mode & WRITE_BITS) == 0) {
        test.read_only = true;
        test.error = EACCES;
    }
    return test;
}

ConfigResult config_load(bool existed, const char* path, ConfigAccess access) {
    config_close();
    config_record = ConfigRecord{};
    config_loaded = ConfigRecord{};
    bool change = access == ConfigAccess::CHANGE;
    if (!existed && change) {
        ConfigResult created = create_blank(path);
        if (!created.ok) return created;
    }
    std::string why;
    struct stat st;
    int fd = open_checked(path, change ? O_RDWR : O_RDONLY, st, why);
    if (fd < 0) return failure(ConfigFailure::READ, path, why);
    ConfigResult result = change ? lock_for_change(fd, st, path) : ConfigResult{};
    ssize_t got = result.ok ? read_front(fd, bytes_of(config_record), CONFIG_RECORD_SIZE) : 0;
    if (got < 0) result = failure_errno(ConfigFailure::READ, path, "read", errno);
    if (!result.ok) {
        close(fd);
        config_record = ConfigRecord{};
        return result;
    }
    record_from_front(config_record, std::size_t(got));
    config_loaded = config_record;
    config_handle = fd;
    config_path = path;
    return result;
}

ConfigResult config_save() {
    const std::string path = config_path.empty() ? CONFIG_FILE_NAME : config_path;
    int fd = config_handle;
    if (fd < 0) return failure(ConfigFailure::WRITE, path, "cannot write: the file is not open");
    FileFront front;
    if (ConfigResult refused = save_refusal(fd, path, front.size); !refused.ok) return refused;
    ssize_t got = read_front(fd, bytes_of(front.bytes), CONFIG_RECORD_SIZE);
    if (got < 0) return failure_errno(ConfigFailure::WRITE, path, "read", errno);
    front.count = std::size_t(got);
    ConfigRecord on_disk = front.bytes;
    record_from_front(on_disk, front.count);
    ConfigRecord out = changes_merged(on_disk);

    const char* step = nullptr;
    std::size_t written = 0;
    if (int error = record_write(fd, front, out, step, written); error != 0)
        return write_failure_undone(fd, front, path, step, error, written);
    // Kept only now: a later try must still tell the operator's changes from the disk's.
    config_record = out;
    config_handle = -1;
    if (close(fd) != 0) {
        // The bytes were flushed, but what a failed close leaves is not known.
        ConfigResult result = failure_errno(ConfigFailure::WRITE, path, "close", errno);
        mark_damaged(result, path);
        return result;
    }
    return {};
}

bool config_setting_changed(const ConfigSetting& setting) {
    return std::memcmp(config_setting_field(config_record, setting), config_setting_field(config_loaded, setting),
                       std::size_t(setting.width)) != 0;
}

void config_close() {
    if (config_handle >= 0) close(config_handle);
    config_handle = -1;
}

std::string config_not_changed(const std::string& path) { return path + " was not changed."; }

const char* config_error_text(int error) { return std::strerror(error); }

std::string config_step_failed(const char* step, int error) {
    return std::string("cannot ") + step + ": " + config_error_text(error);
}

void config_file_reset() {
    config_close();
    config_record = ConfigRecord{};
    config_loaded = ConfigRecord{};
    config_path.clear();
}

}  // namespace quorin
