#include <gtest/gtest.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "app/config_file.h"
#include "support/temp_dir.h"

namespace quorin {
namespace {

using test::file_bytes;
using test::file_write;

std::string record_bytes(const ConfigRecord& r) {
    return std::string(reinterpret_cast<const char*>(&r), sizeof r);
}

std::string blank_bytes() {
    std::string bytes(CONFIG_RECORD_SIZE, ' ');
    bytes[30] = '\0';
    for (int k = 0; k < 46; ++k) bytes[std::size_t(31 + 21 * k + 20)] = '\0';
    bytes[1026] = '\0';
    bytes[1027] = '\0';
    return bytes;
}

// Bytes that differ from position to position, with no pattern a blank record would match.
std::string pattern_bytes(std::size_t count) {
    std::string bytes(count, '\0');
    for (std::size_t i = 0; i < count; ++i) bytes[i] = char((i * 7 + 3) % 251);
    return bytes;
}

ino_t inode_of(const std::string& path) {
    struct stat st {};
    stat(path.c_str(), &st);
    return st.st_ino;
}

class ConfigFile : public ::testing::Test {
protected:
    void SetUp() override { config_file_reset(); }
    void TearDown() override { config_file_reset(); }

    test::TempDir dir;
    std::string cnf = dir.file("QUORIN.CNF");
};

TEST_F(ConfigFile, MissingFileIsCreatedBlankAndLeftOpenAtItsStart) {
    ConfigFileTest t = config_file_test(cnf.c_str());
    EXPECT_FALSE(t.exists);
    EXPECT_FALSE(t.read_only);

    ConfigResult loaded = config_load(false, cnf.c_str());
    ASSERT_TRUE(loaded.ok) << loaded.reason;
    EXPECT_EQ(file_bytes(cnf), blank_bytes());
    EXPECT_EQ(record_bytes(config_record), blank_bytes());
    ASSERT_GE(config_handle, 0);
    EXPECT_EQ(lseek(config_handle, 0, SEEK_CUR), 0);
    struct stat st {};
    ASSERT_EQ(stat(cnf.c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_NE(st.st_mode & S_IWUSR, 0u) << "a created file must not look locked to the next run";

    ConfigResult saved = config_save();
    EXPECT_TRUE(saved.ok) << saved.reason;
    EXPECT_EQ(config_handle, -1);
    EXPECT_EQ(file_bytes(cnf), blank_bytes());
}

TEST_F(ConfigFile, DefaultNameIsQuorinCnfInTheCurrentDirectory) {
    char previous[PATH_MAX];
    ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
    ASSERT_EQ(chdir(dir.path().c_str()), 0);
    ConfigFileTest t = config_file_test();
    ConfigResult loaded = config_load(t.exists);
    ConfigResult saved = config_save();
    ASSERT_EQ(chdir(previous), 0);
    EXPECT_FALSE(t.exists);
    EXPECT_TRUE(loaded.ok) << loaded.reason;
    EXPECT_TRUE(saved.ok) << saved.reason;
    EXPECT_EQ(file_bytes(cnf), blank_bytes());
}

// Files shorter than, as long as and longer than the record: only the first 1028 bytes are
// read and written, in place; a short file grows to 1028 with the zero bytes the record holds
// behind what was read; a longer one keeps its tail; an edit changes only its own field.
TEST_F(ConfigFile, SaveWritesTheRecordInPlaceOverTheFront) {
    for (std::size_t size : {1u, 500u, 1028u, 1100u}) {
        SCOPED_TRACE(size);
        const std::string original = pattern_bytes(size);
        file_write(cnf, original);
        ino_t inode = inode_of(cnf);
        std::string other_name = dir.file("LINK.CNF");
        ASSERT_EQ(link(cnf.c_str(), other_name.c_str()), 0);

        ConfigFileTest t = config_file_test(cnf.c_str());
        ASSERT_TRUE(t.exists);
        ASSERT_FALSE(t.read_only);
        ConfigResult loaded = config_load(true, cnf.c_str());
        ASSERT_TRUE(loaded.ok) << loaded.reason;

        std::string front = original.substr(0, CONFIG_RECORD_SIZE);
        front.resize(CONFIG_RECORD_SIZE, '\0');
        EXPECT_EQ(record_bytes(config_record), front);

        config_value_set(config_record, *config_setting_find("download_directory.1"), "c:\\dl1");
        ConfigResult saved = config_save();
        ASSERT_TRUE(saved.ok) << saved.reason;

        std::string expected = front;
        expected.replace(73, 21, std::string("C:\\DL1") + std::string(14, ' ') + '\0');
        if (size > std::size_t(CONFIG_RECORD_SIZE)) expected += original.substr(CONFIG_RECORD_SIZE);
        EXPECT_EQ(file_bytes(cnf), expected);
        EXPECT_EQ(inode_of(cnf), inode);
        EXPECT_EQ(file_bytes(other_name), expected) << "a hard link must see the save";
        unlink(other_name.c_str());
    }
}

TEST_F(ConfigFile, ReservedFieldsAreWrittenBackExactlyAsRead) {
    for (unsigned char fill : {0x00, 0x20, 0x41, 0xFF}) {
        SCOPED_TRACE(int(fill));
        ConfigRecord r{};
        config_record_blank(r);
        std::memset(r.reserved_text, fill, sizeof r.reserved_text);  // no NUL unless fill is 0
        r.reserved_text[3] = '\x1b';
        r.reserved_byte = static_cast<unsigned char>(fill ^ 0x5A);
        std::string original = record_bytes(r);
        file_write(cnf, original);

        ASSERT_TRUE(config_load(true, cnf.c_str()).ok);
        config_value_set(config_record, *config_setting_find("cnames_path"), "c:\\main\\cnames");
        ASSERT_TRUE(config_save().ok);
        std::string after = file_bytes(cnf);
        ASSERT_EQ(after.size(), original.size());
        EXPECT_EQ(after.substr(997), original.substr(997));
    }
}

TEST_F(ConfigFile, FileWithoutWriteBitsIsLockedEvenForRoot) {
    struct Case {
        mode_t mode;
        bool locked;
    };
    const Case cases[] = {{0644, false}, {0600, false}, {0200, false},
                          {0444, true},  {0400, true},  {0000, true}};
    const std::string content = blank_bytes();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        file_write(cnf, content);
        ASSERT_EQ(chmod(cnf.c_str(), c.mode), 0);
        ConfigFileTest t = config_file_test(cnf.c_str());
        EXPECT_TRUE(t.exists);
        EXPECT_EQ(t.read_only, c.locked);
        if (c.locked) {
            EXPECT_EQ(t.error, EACCES);
            EXPECT_STREQ(config_error_text(t.error), "Permission denied");
        }
        chmod(cnf.c_str(), 0644);
        EXPECT_EQ(file_bytes(cnf), content) << "the test must not touch the file";
        unlink(cnf.c_str());
    }
}

// Names that pass the lock test but cannot be opened or read: nothing is left open, and a
// save afterwards refuses instead of writing a record of which nothing was read.
TEST_F(ConfigFile, UnreadableFileIsNotEditedAndNotWritten) {
    struct Case {
        const char* what;
        std::string path;
        std::string reason;
    };
    std::string plain = dir.file("PLAIN");
    file_write(plain, "x");
    const Case cases[] = {
        {"directory", cnf, cnf + ": cannot open: Is a directory"},
        {"below a plain file", plain + "/QUORIN.CNF", plain + "/QUORIN.CNF: cannot open: Not a directory"},
        {"empty file", dir.file("EMPTY.CNF"), dir.file("EMPTY.CNF") + ": cannot read: the file is empty"},
    };
    ASSERT_EQ(mkdir(cnf.c_str(), 0755), 0);
    file_write(dir.file("EMPTY.CNF"), "");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ConfigFileTest t = config_file_test(c.path.c_str());
        EXPECT_TRUE(t.exists);
        EXPECT_FALSE(t.read_only);
        ConfigResult loaded = config_load(t.exists, c.path.c_str());
        EXPECT_FALSE(loaded.ok);
        EXPECT_EQ(loaded.reason, c.reason);
        EXPECT_EQ(config_handle, -1);
        EXPECT_EQ(record_bytes(config_record), std::string(CONFIG_RECORD_SIZE, '\0'));
        EXPECT_FALSE(config_save().ok);
    }
    EXPECT_EQ(file_bytes(dir.file("EMPTY.CNF")), "");
    EXPECT_EQ(file_bytes(plain), "x");
}

TEST_F(ConfigFile, CreationNeverWritesOverAFileThatAppeared) {
    const std::string content = pattern_bytes(1028);
    file_write(cnf, content);
    ConfigResult loaded = config_load(false, cnf.c_str());
    EXPECT_FALSE(loaded.ok);
    EXPECT_EQ(loaded.reason, cnf + ": cannot create: File exists");
    EXPECT_EQ(file_bytes(cnf), content);
    EXPECT_EQ(config_handle, -1);
}

TEST_F(ConfigFile, FailedSaveIsReportedAndClosesTheFile) {
    if (access("/dev/full", W_OK) != 0) GTEST_SKIP() << "/dev/full is not available";
    ASSERT_EQ(symlink("/dev/full", cnf.c_str()), 0);
    ConfigFileTest t = config_file_test(cnf.c_str());
    ASSERT_TRUE(t.exists);
    ASSERT_FALSE(t.read_only);
    ConfigResult loaded = config_load(true, cnf.c_str());
    ASSERT_TRUE(loaded.ok) << loaded.reason;
    ConfigResult saved = config_save();
    EXPECT_FALSE(saved.ok);
    EXPECT_EQ(saved.reason, cnf + ": cannot write: No space left on device");
    EXPECT_EQ(config_handle, -1);
}

TEST_F(ConfigFile, SaveGoesToTheFileOpenedAtLoad) {
    file_write(cnf, blank_bytes());
    ASSERT_TRUE(config_load(true, cnf.c_str()).ok);
    // The name changing meanwhile does not matter: the file is held open, not reopened.
    std::string moved = dir.file("MOVED.CNF");
    ASSERT_EQ(rename(cnf.c_str(), moved.c_str()), 0);
    config_value_set(config_record, *config_setting_find("board_name"), "Held Open");
    ASSERT_TRUE(config_save().ok);
    EXPECT_EQ(file_bytes(moved).substr(0, 9), "Held Open");
    EXPECT_NE(access(cnf.c_str(), F_OK), 0);
}

TEST_F(ConfigFile, SaveWithoutLoadIsRefused) {
    ConfigResult saved = config_save();
    EXPECT_FALSE(saved.ok);
    EXPECT_EQ(saved.reason, "QUORIN.CNF: cannot write: the file is not open");
}

}  // namespace
}  // namespace quorin
