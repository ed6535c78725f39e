// SPDX-License-Identifier: MIT
// Whose QUORIN.CNF is opened: links followed only when they belong to this user or to root,
// a file that this user may not write although it has write bits, and descriptors 0-2 that a
// caller left closed. Cases of another user are made honestly: as root, with files and links
// given to uid 65534, or in a child that drops to it.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <string>

#include <quorin/app/config_file.h>
#include "e2e/record_bytes.h"
#include "support/child_process.h"
#include "support/temp_dir.h"

namespace quorin {
namespace {

using test::file_bytes;
using test::file_write;

constexpr uid_t NOBODY = 65534;

class ConfigRights : public ::testing::Test {
protected:
    void SetUp() override { config_file_reset(); }
    void TearDown() override { config_file_reset(); }

    test::TempDir dir;
};

// A link planted by another user in a directory that user owns, pointing at a file that only
// root may write: root neither writes nor reads through it, whatever it is asked to do.
TEST_F(ConfigRights, ALinkOfAnotherUserIsNeverFollowed) {
    if (geteuid() != 0) GTEST_SKIP() << "only root can make a link that belongs to another user";
    const std::string target = dir.file("ROOT-ONLY");
    std::string content = test::blank_record();
    content.replace(0, 6, "Secret");
    file_write(target, content);
    ASSERT_EQ(chmod(target.c_str(), 0644), 0);
    const std::string theirs = dir.file("theirs");
    ASSERT_EQ(mkdir(theirs.c_str(), 0755), 0);
    ASSERT_EQ(chown(theirs.c_str(), NOBODY, NOBODY), 0);
    const std::string planted = theirs + "/QUORIN.CNF";
    ASSERT_EQ(symlink(target.c_str(), planted.c_str()), 0);
    ASSERT_EQ(lchown(planted.c_str(), NOBODY, NOBODY), 0);

    for (ConfigAccess access : {ConfigAccess::CHANGE, ConfigAccess::LOOK}) {
        ConfigFileTest t = config_file_test(planted.c_str());
        ConfigResult loaded = config_load(t.exists, planted.c_str(), access);
        EXPECT_FALSE(loaded.ok());
        EXPECT_EQ(loaded.failure, ConfigFailure::READ);
        EXPECT_EQ(loaded.reason(), planted + ": cannot open: it is a symbolic link that belongs to another user");
        EXPECT_EQ(config_handle, -1);
        EXPECT_EQ(config_record.board_name[0], '\0') << "nothing was read";
    }
    EXPECT_EQ(file_bytes(target), content);
}

// Links of this user are followed, one after another, a relative target taken from the
// directory that holds the link (not from the current one), and the save goes to the target.
TEST_F(ConfigRights, LinksOfThisUserAreFollowed) {
    const std::string real_dir = dir.file("real"), node_dir = dir.file("node");
    ASSERT_EQ(mkdir(real_dir.c_str(), 0755), 0);
    ASSERT_EQ(mkdir(node_dir.c_str(), 0755), 0);
    const std::string target = real_dir + "/NODE.CNF";
    file_write(target, test::blank_record());
    ASSERT_EQ(symlink("NODE.CNF", (real_dir + "/ALIAS.CNF").c_str()), 0);    // relative, beside it
    ASSERT_EQ(symlink("../real/ALIAS.CNF", (node_dir + "/QUORIN.CNF").c_str()), 0);
    const std::string name = node_dir + "/QUORIN.CNF";

    ConfigResult loaded = config_load(true, name.c_str());
    ASSERT_TRUE(loaded.ok()) << loaded.reason();
    config_value_set(config_record, *config_setting_find("board_name"), "Followed");
    ASSERT_TRUE(config_save().ok());
    std::string expected = test::blank_record();
    expected.replace(0, 8, "Followed");
    EXPECT_EQ(file_bytes(target), expected);
    struct stat st {};
    ASSERT_EQ(lstat(name.c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode)) << "the link is left a link";
}

// Runs `body` as uid and gid 65534 when this process is root (so that the file's rights are
// not overridden), else as this user. The child's exit status is body's result.
test::ChildResult as_plain_user(const std::function<int()>& body) {
    return test::run_in_child([&] {
        if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(NOBODY) != 0 || setuid(NOBODY) != 0)) _exit(99);
        int status = body();
        std::fflush(nullptr);
        _exit(status);
    });
}

// The convention is "no write bit at all". A file with write bits that this user may still
// not write is no lock: it cannot be opened for changing, and says so with the system's reason;
// it can still be looked at.
TEST_F(ConfigRights, AFileWithWriteBitsThisUserMayNotWriteIsNoLock) {
    const std::string cnf = dir.file("QUORIN.CNF");
    file_write(cnf, test::blank_record());
    // As root the file stays root's and the child drops to another user; otherwise the owner's
    // own bits forbid writing while the group's bits allow it.
    ASSERT_EQ(chmod(cnf.c_str(), geteuid() == 0 ? 0644 : 0464), 0);
    ASSERT_EQ(chmod(dir.path().c_str(), 0755), 0);
    test::ChildResult r = as_plain_user([&] {
        ConfigFileTest t = config_file_test(cnf.c_str());
        ConfigResult change = config_load(t.exists, cnf.c_str());
        std::printf("%d %d %s\n", t.read_only, int(change.failure), change.reason().c_str());
        ConfigResult look = config_load(true, cnf.c_str(), ConfigAccess::LOOK);
        std::printf("%d\n", look.ok());
        return 0;
    });
    ASSERT_EQ(r.exit_status, 0) << r.err;
    EXPECT_EQ(r.out, "0 " + std::to_string(int(ConfigFailure::READ)) + " " + cnf +
                         ": cannot open: Permission denied\n1\n");
    EXPECT_EQ(file_bytes(cnf), test::blank_record());
}

// With descriptors 0-2 closed, /dev/null takes their places, so the next file opened gets one
// above 2 and nothing written to standard output or error can land in it.
TEST_F(ConfigRights, ClosedStandardDescriptorsGetDevNull) {
    struct stat null_st {};
    ASSERT_EQ(stat("/dev/null", &null_st), 0);
    test::ChildResult r = test::run_in_child([&] {
        close(0);
        close(1);
        close(2);
        config_std_fds_open();
        for (int fd = 0; fd <= 2; ++fd) {
            struct stat st {};
            if (fstat(fd, &st) != 0 || st.st_rdev != null_st.st_rdev) _exit(10 + fd);
        }
        int next = open("/dev/null", O_RDONLY);
        _exit(next > 2 ? 0 : 20);
    });
    EXPECT_EQ(r.exit_status, 0);
}

}  // namespace
}  // namespace quorin
