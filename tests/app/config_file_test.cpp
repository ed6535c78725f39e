// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <thread>
#include <fcntl.h>
#include <sys/file.h>
#include <filesystem>
#include <vector>
#include <climits>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include <quorin/app/config_file.h>
#include "support/file_limit.h"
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
    ASSERT_TRUE(loaded.ok()) << loaded.reason();
    EXPECT_EQ(file_bytes(cnf), blank_bytes());
    EXPECT_EQ(record_bytes(config_record), blank_bytes());
    ASSERT_GE(config_handle, 0);
    EXPECT_EQ(lseek(config_handle, 0, SEEK_CUR), 0);
    struct stat st {};
    ASSERT_EQ(stat(cnf.c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_NE(st.st_mode & S_IWUSR, 0u) << "a created file must not look locked to the next run";

    ConfigResult saved = config_save();
    EXPECT_TRUE(saved.ok()) << saved.reason();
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
    EXPECT_TRUE(loaded.ok()) << loaded.reason();
    EXPECT_TRUE(saved.ok()) << saved.reason();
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
        ASSERT_TRUE(loaded.ok()) << loaded.reason();

        std::string front = original.substr(0, CONFIG_RECORD_SIZE);
        front.resize(CONFIG_RECORD_SIZE, '\0');
        EXPECT_EQ(record_bytes(config_record), front);

        config_value_set(config_record, *config_setting_find("download_directory.1"), "c:\\dl1");
        ConfigResult saved = config_save();
        ASSERT_TRUE(saved.ok()) << saved.reason();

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

        ASSERT_TRUE(config_load(true, cnf.c_str()).ok());
        config_value_set(config_record, *config_setting_find("cnames_path"), "c:\\main\\cnames");
        ASSERT_TRUE(config_save().ok());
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

// Names that pass the lock test but cannot be opened or read, or are no regular file:
// nothing is left open, and a save afterwards refuses instead of writing a record of which
// nothing was read.
TEST_F(ConfigFile, UnreadableFileIsNotEditedAndNotWritten) {
    struct Case {
        const char* what;
        std::string path;
        std::string reason;
    };
    std::string plain = dir.file("PLAIN");
    file_write(plain, "x");
    const std::string pipe = dir.file("PIPE.CNF"), to_dir = dir.file("TODIR.CNF");
    const Case cases[] = {
        {"directory", cnf, cnf + ": cannot open: Is a directory"},
        {"below a plain file", plain + "/QUORIN.CNF", plain + "/QUORIN.CNF: cannot open: Not a directory"},
        {"pipe", pipe, pipe + ": cannot open: it is not a regular file"},
        {"own link to a directory", to_dir, to_dir + ": cannot open: Is a directory"},
        {"own link to a device", dir.file("NULL.CNF"), dir.file("NULL.CNF") + ": cannot open: it is not a regular file"},
    };
    ASSERT_EQ(mkdir(cnf.c_str(), 0755), 0);
    ASSERT_EQ(mkfifo(pipe.c_str(), 0644), 0);
    ASSERT_EQ(symlink(cnf.c_str(), to_dir.c_str()), 0);
    ASSERT_EQ(symlink("/dev/null", dir.file("NULL.CNF").c_str()), 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (ConfigAccess access : {ConfigAccess::CHANGE, ConfigAccess::LOOK}) {
            ConfigFileTest t = config_file_test(c.path.c_str());
            EXPECT_TRUE(t.exists);
            EXPECT_FALSE(t.read_only);
            ConfigResult loaded = config_load(t.exists, c.path.c_str(), access);
            EXPECT_FALSE(loaded.ok());
            EXPECT_EQ(loaded.failure, ConfigFailure::READ);
            // Read only, a directory opens, and is then refused as no regular file.
            if (access == ConfigAccess::CHANGE || c.reason.find("Is a directory") == std::string::npos) {
                EXPECT_EQ(loaded.reason(), c.reason);
            }
            EXPECT_EQ(config_handle, -1);
            EXPECT_EQ(record_bytes(config_record), std::string(CONFIG_RECORD_SIZE, '\0'));
            EXPECT_FALSE(config_save().ok());
        }
    }
    EXPECT_EQ(file_bytes(plain), "x");
}

// An empty file holds nothing to lose: it loads as the blank record and the save writes it.
TEST_F(ConfigFile, EmptyFileIsTheBlankRecord) {
    file_write(cnf, "");
    ConfigResult loaded = config_load(true, cnf.c_str());
    ASSERT_TRUE(loaded.ok()) << loaded.reason();
    EXPECT_EQ(record_bytes(config_record), blank_bytes());
    config_value_set(config_record, *config_setting_find("board_name"), "Filled");
    ASSERT_TRUE(config_save().ok());
    std::string expected = blank_bytes();
    expected.replace(0, 6, "Filled");
    EXPECT_EQ(file_bytes(cnf), expected);
}

// A missing file is made whole beside its name and linked into place: the directory holds
// nothing else afterwards, and a file that appeared meanwhile is loaded, never written over.
TEST_F(ConfigFile, CreationLinksAWholeFileIntoPlaceAndKeepsOneThatAppeared) {
    ASSERT_TRUE(config_load(false, cnf.c_str()).ok());
    config_close();
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
        names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"QUORIN.CNF"});
    EXPECT_EQ(file_bytes(cnf), blank_bytes());

    const std::string content = pattern_bytes(1028);
    file_write(cnf, content);
    ConfigResult loaded = config_load(false, cnf.c_str());
    ASSERT_TRUE(loaded.ok()) << loaded.reason();
    EXPECT_EQ(record_bytes(config_record), content);
    config_close();
    EXPECT_EQ(file_bytes(cnf), content);
}

// Under a file size limit of 1024 bytes (ulimit -f 1) the record cannot be written whole:
// a short file fails when the space is reserved, a full one after 1024 bytes were written.
// Either way the file is given back exactly as it was, stays open for another try, and the
// try after the limit is lifted saves.
TEST_F(ConfigFile, SaveThatFailsPartWayPutsTheOldBytesBackAndCanBeTriedAgain) {
    struct Case {
        std::size_t size;
        const char* why;
    };
    const Case cases[] = {
        {0, "cannot reserve space: File too large"},
        {500, "cannot reserve space: File too large"},
        {1028, "cannot write: File too large"},
        {1100, "cannot write: File too large"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        const std::string original = pattern_bytes(c.size);
        file_write(cnf, original);
        ASSERT_TRUE(config_load(true, cnf.c_str()).ok());
        config_value_set(config_record, *config_setting_find("cnames_path"), "c:\\main\\cnames");
        const std::string wanted = record_bytes(config_record);
        {
            test::FileSizeLimit limit(1024);
            ConfigResult saved = config_save();
            EXPECT_FALSE(saved.ok());
            EXPECT_EQ(saved.failure, ConfigFailure::WRITE);
            EXPECT_EQ(saved.why, c.why);
            EXPECT_EQ(saved.reason(), cnf + ": " + c.why);
            EXPECT_FALSE(saved.damaged());
            EXPECT_EQ(saved.consequence(), cnf + " was not changed.");
            EXPECT_EQ(file_bytes(cnf), original);
            EXPECT_GE(config_handle, 0) << "kept open and locked for another try";
        }
        ASSERT_TRUE(config_save().ok());
        std::string expected = wanted + (c.size > 1028 ? original.substr(1028) : "");
        EXPECT_EQ(file_bytes(cnf), expected);
    }
}

// A missing file that cannot be written whole is not made: no short file under the name, and
// no temporary file beside it.
TEST_F(ConfigFile, CreationThatFailsLeavesNothing) {
    test::FileSizeLimit limit(1024);
    ConfigResult loaded = config_load(false, cnf.c_str());
    EXPECT_FALSE(loaded.ok());
    EXPECT_EQ(loaded.failure, ConfigFailure::WRITE);
    EXPECT_EQ(loaded.reason(), cnf + ": cannot create: File too large");
    EXPECT_EQ(loaded.consequence(), cnf + " was not created.");
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

// A program that takes no lock changed the file while it was edited: the settings changed here
// are written over its record, everything else (reserved bytes included) keeps its bytes, and
// the record in memory is what was written.
TEST_F(ConfigFile, SaveKeepsWhatAnotherProgramChangedOnDisk) {
    const ConfigSetting& board = *config_setting_find("board_name");
    const ConfigSetting& dl1 = *config_setting_find("download_directory.1");
    const ConfigSetting& gen = *config_setting_find("gen_directory");
    file_write(cnf, blank_bytes());
    ASSERT_TRUE(config_load(true, cnf.c_str()).ok());
    config_value_set(config_record, dl1, "c:\\mine");
    config_value_set(config_record, gen, "c:\\both");

    ConfigRecord theirs{};
    config_record_blank(theirs);
    config_value_set(theirs, board, "Theirs");
    config_value_set(theirs, gen, "c:\\theirs");
    std::memset(theirs.reserved_text, 'R', sizeof theirs.reserved_text);
    theirs.reserved_byte = 0x7E;
    file_write(cnf, record_bytes(theirs) + "tail");

    ASSERT_TRUE(config_save().ok());
    ConfigRecord expected = theirs;
    config_value_set(expected, dl1, "c:\\mine");
    config_value_set(expected, gen, "c:\\both");
    EXPECT_EQ(file_bytes(cnf), record_bytes(expected) + "tail");
    EXPECT_EQ(record_bytes(config_record), record_bytes(expected));
}

// Writers exclude each other with an exclusive lock on the file; one that looks never waits.
TEST_F(ConfigFile, AWriterHoldsTheLockFromLoadUntilTheSave) {
    file_write(cnf, blank_bytes());
    int other = open(cnf.c_str(), O_RDONLY);
    ASSERT_GE(other, 0);
    ASSERT_EQ(flock(other, LOCK_EX | LOCK_NB), 0);
    ConfigResult refused = config_load(true, cnf.c_str());
    EXPECT_FALSE(refused.ok());
    EXPECT_EQ(refused.failure, ConfigFailure::LOCKED);
    EXPECT_EQ(refused.why, CONFIG_LOCK_HELD);
    EXPECT_EQ(config_handle, -1);
    EXPECT_TRUE(config_load(true, cnf.c_str(), ConfigAccess::LOOK).ok()) << "a look never waits";
    config_close();
    ASSERT_EQ(flock(other, LOCK_UN), 0);

    ASSERT_TRUE(config_load(true, cnf.c_str()).ok());
    EXPECT_NE(flock(other, LOCK_EX | LOCK_NB), 0);
    EXPECT_EQ(errno, EWOULDBLOCK);
    ASSERT_TRUE(config_save().ok());
    EXPECT_EQ(flock(other, LOCK_EX | LOCK_NB), 0) << "the save closed the file and its lock";
    close(other);
}

// Another program took the file under the convention (cleared its write bits) while it was
// edited: nothing is written.
TEST_F(ConfigFile, WriteBitsClearedBeforeTheSaveLockTheFile) {
    file_write(cnf, blank_bytes());
    ASSERT_TRUE(config_load(true, cnf.c_str()).ok());
    config_value_set(config_record, *config_setting_find("board_name"), "Lost");
    ASSERT_EQ(chmod(cnf.c_str(), 0444), 0);
    ConfigResult saved = config_save();
    EXPECT_FALSE(saved.ok());
    EXPECT_EQ(saved.failure, ConfigFailure::LOCKED);
    EXPECT_EQ(saved.why, "Permission denied");
    EXPECT_EQ(file_bytes(cnf), blank_bytes());
    config_close();
}

TEST_F(ConfigFile, SaveWithoutLoadIsRefused) {
    ConfigResult saved = config_save();
    EXPECT_FALSE(saved.ok());
    EXPECT_EQ(saved.reason(), "QUORIN.CNF: cannot save: no record was loaded");
}

// Another program cut the file while it was edited: what is left is no newer record, so the
// record as loaded, with the changes made here, is written whole again, and the save says what
// it found. A file that holds a whole record is merged with instead (above), and one that was
// short at the load already is no cut, only a file that grows.
TEST_F(ConfigFile, AFileCutShorterThanAtTheLoadIsWrittenWholeAgain) {
    struct Case {
        std::size_t loaded, cut;
        std::string notice;  // after the file's name; empty: none
    };
    const Case cases[] = {
        {1028, 0, ": another program had cut the file to 0 bytes; it was written whole again"},
        {1028, 500, ": another program had cut the file to 500 bytes; it was written whole again"},
        {1028, 1, ": another program had cut the file to 1 byte; it was written whole again"},
        {1100, 1027, ": another program had cut the file to 1027 bytes; it was written whole again"},
        // Short at the load already: no cut, yet the file grows to the record.
        {500, 500, ": the file held 500 bytes, less than a record; it now holds the whole record of 1028 bytes"},
        {0, 0, ": the file held 0 bytes, less than a record; it now holds the whole record of 1028 bytes"},
    };
    const ConfigSetting& board = *config_setting_find("board_name");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.loaded) + " cut to " + std::to_string(c.cut));
        std::string original = pattern_bytes(c.loaded);
        file_write(cnf, original);
        ASSERT_TRUE(config_load(true, cnf.c_str()).ok());
        config_value_set(config_record, board, "Mine");
        const std::string wanted = record_bytes(config_record);
        ASSERT_EQ(truncate(cnf.c_str(), off_t(c.cut)), 0);
        if (c.cut > 0) file_write(cnf, std::string(c.cut, 'x'));  // what the other program left

        ConfigResult saved = config_save();
        ASSERT_TRUE(saved.ok()) << saved.reason();
        EXPECT_EQ(file_bytes(cnf), wanted);
        EXPECT_EQ(saved.notices, c.notice.empty() ? std::vector<std::string>{} : std::vector<std::string>{cnf + c.notice});
    }
}

// A writer that finds the lock held waits for it as long as it was told to, and no longer.
TEST_F(ConfigFile, AWriterWaitsForTheLockAsLongAsAsked) {
    file_write(cnf, blank_bytes());
    int holder = open(cnf.c_str(), O_RDONLY);
    ASSERT_GE(holder, 0);
    ASSERT_EQ(flock(holder, LOCK_EX), 0);

    auto start = std::chrono::steady_clock::now();
    ConfigResult refused = config_load(true, cnf.c_str(), ConfigAccess::CHANGE, 1);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
    EXPECT_EQ(refused.failure, ConfigFailure::LOCKED);
    EXPECT_EQ(refused.why, CONFIG_LOCK_HELD);

    std::thread letting_go([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        close(holder);
    });
    ConfigResult loaded = config_load(true, cnf.c_str(), ConfigAccess::CHANGE, 60);
    letting_go.join();
    EXPECT_TRUE(loaded.ok()) << loaded.reason();
    EXPECT_GE(config_handle, 0);
}

}  // namespace
}  // namespace quorin
