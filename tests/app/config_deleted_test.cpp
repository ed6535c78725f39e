// SPDX-License-Identifier: MIT
// A QUORIN.CNF that another program deletes, moves away or replaces by another file while it
// is being edited: writing to the open file would succeed, and the record would vanish with it
// or stay only under another name (a backup's hard link), so the save must fail and say why.
// The try after that works on whatever the name leads to then.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <unistd.h>

#include <quorin/app/config_file.h>
#include "support/temp_dir.h"

namespace quorin {
namespace {

class ConfigDeleted : public ::testing::Test {
protected:
    void SetUp() override { config_file_reset(); }
    void TearDown() override { config_file_reset(); }

    test::TempDir dir;
    std::string cnf = dir.file("QUORIN.CNF");
};

TEST_F(ConfigDeleted, SaveOfAFileThatIsNoLongerTheOneNamedFailsAndTheNextTryOpensTheNameAgain) {
    enum class Change { DELETE, MOVE, REPLACE };
    struct Case {
        const char* what;
        bool backup;  // a second hard link, made before the load (as ln or a snapshot makes one)
        Change change;
        std::string why;        // of the first save
        bool new_file_saved;    // the next try saves into the file now at the name
    };
    const std::string no_file = "cannot open: No such file or directory";
    const Case cases[] = {
        {"deleted", false, Change::DELETE, "cannot save: the file has been deleted", false},
        {"deleted, a backup link left", true, Change::DELETE, no_file, false},
        {"moved away", false, Change::MOVE, no_file, false},
        {"replaced by rename", false, Change::REPLACE, "cannot save: the file has been deleted", true},
        {"replaced by rename, a backup link left", true, Change::REPLACE,
         "cannot save: the name now leads to another file", true},
    };
    const std::string backup = dir.file("BACKUP.CNF"), moved = dir.file("MOVED.CNF");
    const std::string old_bytes(1028, 'a'), new_bytes(1028, 'n');
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::file_write(cnf, old_bytes);
        if (c.backup) {
            ASSERT_EQ(link(cnf.c_str(), backup.c_str()), 0);
        }
        ASSERT_TRUE(config_load(true, cnf.c_str()).ok());
        if (c.change == Change::REPLACE) {
            test::file_write(cnf + ".new", new_bytes);
            ASSERT_EQ(std::rename((cnf + ".new").c_str(), cnf.c_str()), 0);
        } else if (c.change == Change::MOVE) {
            ASSERT_EQ(std::rename(cnf.c_str(), moved.c_str()), 0);
        } else {
            ASSERT_EQ(unlink(cnf.c_str()), 0);
        }
        config_record.board_name[0] = 'Z';
        ConfigResult saved = config_save();
        EXPECT_FALSE(saved.ok());
        EXPECT_EQ(saved.failure, ConfigFailure::WRITE);
        EXPECT_EQ(saved.reason(), cnf + ": " + c.why);
        EXPECT_EQ(saved.consequence(), cnf + " was not changed.");
        EXPECT_EQ(config_handle, -1) << "the file that is no longer named is let go";
        if (c.backup) {
            EXPECT_EQ(test::file_bytes(backup), old_bytes) << "the backup is not written";
        }
        if (c.change == Change::MOVE) {
            EXPECT_EQ(test::file_bytes(moved), old_bytes);
        }

        ConfigResult again = config_save();
        if (c.new_file_saved) {
            EXPECT_TRUE(again.ok()) << again.reason();
            // The changed field, all of its 31 bytes, over the new file's record.
            EXPECT_EQ(test::file_bytes(cnf), "Z" + old_bytes.substr(1, 30) + new_bytes.substr(31));
        } else {
            EXPECT_FALSE(again.ok());
            EXPECT_EQ(again.reason(), cnf + ": " + no_file);
            EXPECT_NE(access(cnf.c_str(), F_OK), 0) << "a retry never creates the file";
        }
        if (c.backup) {
            EXPECT_EQ(test::file_bytes(backup), old_bytes);
        }
        config_file_reset();
        for (const std::string& name : {cnf, backup, moved}) unlink(name.c_str());
    }
}

// The name leading to the same file through the user's own link, or with another hard link
// beside it, is the file loaded: the save goes through and every name sees it.
TEST_F(ConfigDeleted, TheSameFileUnderItsLinksStillSaves) {
    const std::string target = dir.file("NODE1.CNF"), other = dir.file("KEPT.CNF");
    test::file_write(target, std::string(1028, 'a'));
    ASSERT_EQ(link(target.c_str(), other.c_str()), 0);
    ASSERT_EQ(symlink("NODE1.CNF", cnf.c_str()), 0);
    ASSERT_TRUE(config_load(true, cnf.c_str()).ok());
    config_record.board_name[0] = 'Z';
    ConfigResult saved = config_save();
    EXPECT_TRUE(saved.ok()) << saved.reason();
    EXPECT_EQ(test::file_bytes(other), "Z" + std::string(1027, 'a'));
}

}  // namespace
}  // namespace quorin
