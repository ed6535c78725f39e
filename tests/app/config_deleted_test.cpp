// SPDX-License-Identifier: MIT
// A QUORIN.CNF that another program deletes (or renames another file over) while it is being
// edited: writing to the open file would succeed and the record would vanish with the file
// when it is closed, so the save must fail and say why.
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

TEST_F(ConfigDeleted, SaveOfAFileDeletedOrReplacedMeanwhileFailsAndSaysSo) {
    const std::string other(1028, 'o');
    struct Case {
        const char* name;
        bool replace;  // a new file renamed over the name instead of a plain deletion
    };
    for (Case c : {Case{"deleted", false}, Case{"replaced", true}}) {
        SCOPED_TRACE(c.name);
        test::file_write(cnf, std::string(1028, 'a'));
        ASSERT_TRUE(config_load(true, cnf.c_str()).ok);
        if (c.replace) {
            test::file_write(cnf + ".new", other);
            ASSERT_EQ(std::rename((cnf + ".new").c_str(), cnf.c_str()), 0);
        } else {
            ASSERT_EQ(unlink(cnf.c_str()), 0);
        }
        config_record.board_name[0] = 'Z';
        ConfigResult saved = config_save();
        EXPECT_FALSE(saved.ok);
        EXPECT_EQ(saved.reason, cnf + ": cannot save: the file has been deleted");
        EXPECT_GE(config_handle, 0) << "kept open: the operator may still try again or leave";
        config_close();
        EXPECT_EQ(test::file_bytes(cnf), c.replace ? other : "") << "nothing else is written";
        unlink(cnf.c_str());
    }
}

TEST_F(ConfigDeleted, AFileWithAnotherNameLeftStillSaves) {
    // A second hard link keeps the inode named: the save is real and shows under that name.
    test::file_write(cnf, std::string(1028, 'a'));
    ASSERT_EQ(link(cnf.c_str(), dir.file("KEPT.CNF").c_str()), 0);
    ASSERT_TRUE(config_load(true, cnf.c_str()).ok);
    ASSERT_EQ(unlink(cnf.c_str()), 0);
    config_record.board_name[0] = 'Z';
    ConfigResult saved = config_save();
    EXPECT_TRUE(saved.ok) << saved.reason;
    EXPECT_EQ(test::file_bytes(dir.file("KEPT.CNF")), "Z" + std::string(1027, 'a'));
}

}  // namespace
}  // namespace quorin
