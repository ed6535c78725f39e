#include "app/config_file.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quorin {

ConfigRecord config_record{};
int config_handle = -1;

namespace {

// The name the open file was loaded under, for the messages of config_save.
std::string config_path;

ConfigResult failure(const std::string& path, const char* step, const char* why) {
    return {false, path + ": cannot " + step + ": " + why};
}

ConfigResult failure_errno(const std::string& path, const char* step, int error) {
    return failure(path, step, config_error_text(error));
}

// Writes `count` bytes at `offset` (pwrite, so the file position never matters), repeating
// until every byte is out; returns 0 or the errno of the failure.
int write_all(int fd, const char* bytes, std::size_t count, off_t offset) {
    while (count > 0) {
        ssize_t n = pwrite(fd, bytes, count, offset);
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        if (n == 0) return EIO;  // no progress and no reason: do not loop for ever
        bytes += n;
        count -= std::size_t(n);
        offset += n;
    }
    return 0;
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

// Creates the file holding the blank record. O_EXCL: a file that appeared since the file
// test is never written over. A file we created but could not fill is removed again, so
// that a later run does not take a torn record for a real one.
ConfigResult create_blank(const char* path) {
    int fd = open(path, O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) return failure_errno(path, "create", errno);
    config_record_blank(config_record);
    int error = write_all(fd, reinterpret_cast<const char*>(&config_record), CONFIG_RECORD_SIZE, 0);
    if (close(fd) != 0 && error == 0) error = errno;
    if (error != 0) {
        unlink(path);
        return failure_errno(path, "write", error);
    }
    return {};
}

}  // namespace

ConfigFileTest config_file_test(const char* path) {
    ConfigFileTest test;
    struct stat st;
    if (stat(path, &st) != 0) {
        test.exists = errno != ENOENT;
        return test;
    }
    test.exists = true;
    // A file without any write bit is read-only even for root, who may write it all the same.
    if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) {
        test.read_only = true;
        test.error = EACCES;
    } else if (faccessat(AT_FDCWD, path, W_OK, AT_EACCESS) != 0) {
        test.read_only = true;
        test.error = errno;
    }
    return test;
}

ConfigResult config_load(bool existed, const char* path) {
    config_close();
    config_record = ConfigRecord{};
    if (!existed) {
        ConfigResult created = create_blank(path);
        if (!created.ok) return created;
        config_record = ConfigRecord{};  // the record is read back from the file, as for any file
    }
    int fd = open(path, O_RDWR | O_CLOEXEC);
    if (fd < 0) return failure_errno(path, "open", errno);
    ssize_t got = read_front(fd, reinterpret_cast<char*>(&config_record), CONFIG_RECORD_SIZE);
    ConfigResult result;
    if (got < 0)
        result = failure_errno(path, "read", errno);
    else if (got == 0)
        result = failure(path, "read", "the file is empty");
    else if (lseek(fd, 0, SEEK_SET) != 0)
        result = failure_errno(path, "seek", errno);
    if (!result.ok) {
        close(fd);
        config_record = ConfigRecord{};
        return result;
    }
    config_handle = fd;
    config_path = path;
    return result;
}

ConfigResult config_save() {
    if (config_handle < 0) return failure(config_path.empty() ? CONFIG_FILE_NAME : config_path,
                                          "write", "the file is not open");
    int fd = config_handle;
    config_handle = -1;
    // At offset 0 explicitly, and never truncated: a longer file keeps its tail.
    int error = write_all(fd, reinterpret_cast<const char*>(&config_record), CONFIG_RECORD_SIZE, 0);
    const char* step = "write";
    if (error == 0 && fsync(fd) != 0) {
        error = errno;
        step = "flush to disk";
    }
    // A file that another program deleted while it was being edited takes the record with it
    // when it is closed: that is no save, and it is said so.
    bool deleted = false;
    if (error == 0) {
        struct stat st;
        if (fstat(fd, &st) != 0) {
            error = errno;
            step = "check";
        } else {
            deleted = st.st_nlink == 0;
        }
    }
    // close() is called even after a failure, so the descriptor never leaks; its own failure
    // counts only when everything before it went well.
    if (close(fd) != 0 && error == 0) {
        error = errno;
        step = "close";
    }
    if (error != 0) return failure_errno(config_path, step, error);
    if (deleted) return failure(config_path, "save", "the file was deleted while it was being edited");
    return {};
}

void config_close() {
    if (config_handle >= 0) close(config_handle);
    config_handle = -1;
}

const char* config_error_text(int error) { return std::strerror(error); }

void config_file_reset() {
    config_close();
    config_record = ConfigRecord{};
    config_path.clear();
}

}  // namespace quorin
