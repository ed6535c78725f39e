// SPDX-License-Identifier: MIT
// The editor and quorin-cnf on a QUORIN.CNF that other programs use too, run as a system
// operator with several nodes and scripts would run them (build/quorincfg in a pseudo-terminal,
// build/quorin-cnf as a child): writers' locks, changes on disk, links, closed descriptors,
// writes that fail part way, and the ways to leave without saving.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "e2e/cnf_child.h"
#include "e2e/editor_e2e.h"
#include "e2e/record_bytes.h"
#include "support/file_limit.h"
#include "support/pty_harness.h"
#include "support/temp_dir.h"

namespace quorin::test {
namespace {

constexpr char FAILED_KEYS[] = "[ESC] Retry  [^C] Leave";
constexpr char LOCKED[] = "QUORIN.CNF Is Currently Being Updated, Try Again!: ";
constexpr char ABNORMAL[] = "\nAbnormal program termination\n";
constexpr char HELD[] = "another program has the file open for changing";
constexpr char RESCUE[] = "The settings changed in this run can be saved with:\n";
constexpr char CTRL_C[] = "\x03";
constexpr uid_t NOBODY = 65534;

class SafeEdit : public ::testing::Test {
protected:
    std::string cnf() const { return dir.file("QUORIN.CNF"); }

    // The editor in `options.cwd`, or in the test's directory when that is empty.
    std::unique_ptr<PtyProgram> start(PtyProgram::Options options = {}) {
        const std::string cwd = options.cwd.empty() ? dir.path() : options.cwd;
        return start_editor(editor_options(cwd, std::move(options)));
    }

    static bool banner_waits(PtyProgram& run) { return run.wait_for_text(BANNER_TEXT, WAIT_MS); }

    // Types `text` into the field that starts at column `field_col` (its first character is
    // the one typed over) and waits until the cursor has moved past it.
    static void type(PtyProgram& run, const std::string& text, int field_col = 22) {
        int col = field_col + int(text.size());
        run.send(text);
        ASSERT_TRUE(run.wait_for([&] { return run.cursor_col() == col; }, WAIT_MS)) << run.screen_text();
    }

    // Esc, the closing line with the file already saved as `expected`, a key, status 0.
    void save_and_close(PtyProgram& run, const std::string& expected) {
        run.send_key(27);
        close_and_expect(run, cnf(), expected);
    }

    TempDir dir;
};

TEST_F(SafeEdit, ASecondEditorIsRefusedWhileTheFirstEdits) {
    std::string file = blank_record();
    file_write(cnf(), file);
    auto first = start();
    pass_banner_to_first_prompt(*first);
    type(*first, "First");

    auto second = start();
    ASSERT_TRUE(banner_waits(*second)) << second->screen_text();
    second->send("x");
    expect_ended_with(*second, 3);
    EXPECT_EQ(second->stderr_text(), std::string(LOCKED) + HELD + "\n" + ABNORMAL);
    EXPECT_EQ(file_bytes(cnf()), file);

    put(file, BOARD, "First");
    save_and_close(*first, file);
}

// quorin-cnf set and import are writers: while the editor holds the file they are refused and
// change nothing, so the editor's save cannot wipe what they wrote. Readers still read.
TEST_F(SafeEdit, QuorinCnfWritersAreRefusedWhileTheEditorIsOpen) {
    std::string file = blank_record();
    put(file, BOARD, "Before");
    file_write(cnf(), file);
    file_write(dir.file("set.json"), "{\"gen_directory\": \"c:\\\\pcb\"}");
    auto run = start();
    pass_banner_to_first_prompt(*run);

    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"set", "gen_directory", "c:\\pcb"},
          std::vector<std::string>{"import", "--json", "set.json"}}) {
        SCOPED_TRACE(args[0]);
        ChildResult r = cnf_tool(dir.path(), {args});
        EXPECT_EQ(r.exit_status, 3);
        EXPECT_EQ(r.err, std::string(LOCKED) + HELD + "\n");
    }
    ChildResult get = cnf_tool(dir.path(), {{"get", "board_name"}});
    EXPECT_EQ(get.exit_status, 0) << get.err;
    EXPECT_EQ(get.out, "Before\n");

    // --wait: a writer that waits no longer than the editor holds the lock is refused after
    // its wait; one that waits longer writes once the editor has saved and let the file go.
    ChildResult waited = cnf_tool(dir.path(), {{"set", "--wait", "1", "gen_directory", "c:\\pcb"}});
    EXPECT_EQ(waited.exit_status, 3);
    EXPECT_EQ(waited.err, std::string(LOCKED) + HELD + "\n");
    ChildResult after;
    std::thread script([&] { after = cnf_tool(dir.path(), {{"set", "--wait", "60", "gen_directory", "c:\\pcb"}}); });
    run->send_key(27);
    bool saved = run->wait_for_text(CLOSING_TEXT, WAIT_MS, PROMPT_ROW);
    script.join();  // before any way out of the test
    ASSERT_TRUE(saved) << run->screen_text();
    EXPECT_EQ(after.exit_status, 0) << "the lock went with the editor's save: " << after.err;
    put(file, GEN_DIR, "C:\\PCB");
    EXPECT_EQ(file_bytes(cnf()), file);
    run->send("q");
    expect_ended_with(*run, 0);
}

// Another program takes the file under the lock convention (clears its write bits) while the
// operator edits: Esc writes nothing, refuses as at the start, and gives the typed settings
// back as a command.
TEST_F(SafeEdit, WriteBitsClearedWhileEditingMeanNothingIsWritten) {
    std::string file = blank_record();
    file_write(cnf(), file);
    auto run = start();
    pass_banner_to_first_prompt(*run);
    type(*run, "Night Owl");
    ASSERT_EQ(chmod(cnf().c_str(), 0444), 0);
    run->send_key(27);
    expect_ended_with(*run, 3);
    EXPECT_EQ(run->stderr_text(), std::string(LOCKED) + "Permission denied\n" + RESCUE +
                                      "quorin-cnf set 'board_name=Night Owl'\n" + ABNORMAL);
    EXPECT_EQ(file_bytes(cnf()), file);
}

// A program that takes no lock rewrites the file while the operator edits: the settings the
// operator left alone keep its values, so do the reserved bytes, and the closing screen shows
// the record as saved.
TEST_F(SafeEdit, AChangeOnDiskByAProgramWithoutTheLockIsKept) {
    std::string file = blank_record();
    put(file, GEN_DIR, "C:\\OLD");
    file_write(cnf(), file);
    auto run = start();
    pass_banner_to_first_prompt(*run);
    type(*run, "Mine");

    std::string theirs = file;
    put(theirs, GEN_DIR, "C:\\THEIRS  ");
    put(theirs, download(2), "E:\\D2");
    theirs.replace(997, 31, std::string(31, 'r'));
    int fd = open(cnf().c_str(), O_WRONLY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(pwrite(fd, theirs.data(), theirs.size(), 0), ssize_t(theirs.size()));
    close(fd);

    run->send_key(27);
    ASSERT_TRUE(run->wait_for_text(CLOSING_TEXT, WAIT_MS, PROMPT_ROW)) << run->screen_text();
    EXPECT_EQ(run->text(4, 22, 4), "Mine");
    EXPECT_EQ(run->text(7, 22, 9), "C:\\THEIRS");
    EXPECT_EQ(run->text(15, 15, 5), "E:\\D2");
    std::string expected = theirs;
    put(expected, BOARD, "Mine");
    EXPECT_EQ(file_bytes(cnf()), expected);
    run->send("q");
    expect_ended_with(*run, 0);
}

// The lock convention is "no write bit at all". A file with write bits that this user still may
// not write is no lock, and is not reported as one: status 2 with the system's reason.
TEST_F(SafeEdit, AFileThisUserMayNotWriteDespiteItsWriteBitsIsNoLock) {
    std::string file = blank_record();
    file_write(cnf(), file);
    PtyProgram::Options options;
    if (geteuid() == 0) {
        options.user = int(NOBODY);  // the file stays root's, 0644
        ASSERT_EQ(chmod(dir.path().c_str(), 0755), 0);
    } else {
        ASSERT_EQ(chmod(cnf().c_str(), 0464), 0);  // the group may write, the owner may not
    }
    auto run = start(options);
    ASSERT_TRUE(banner_waits(*run)) << run->screen_text() << run->stderr_text();
    run->send("x");
    expect_ended_with(*run, 2);
    EXPECT_EQ(run->stderr_text(), "QUORIN.CNF: cannot open: Permission denied\n");
    EXPECT_EQ(file_bytes(cnf()), file);
}

// A QUORIN.CNF link planted by another user in a directory of theirs, pointing at a file only
// root may write: root running either program there writes nothing through it.
TEST_F(SafeEdit, APlantedLinkOfAnotherUserIsRefusedAsRoot) {
    if (geteuid() != 0) GTEST_SKIP() << "only root can make a link that belongs to another user";
    const std::string target = dir.file("ROOT-ONLY");
    std::string content = blank_record();
    put(content, BOARD, "Root's own");
    file_write(target, content);
    const std::string theirs = dir.file("theirs");
    ASSERT_EQ(mkdir(theirs.c_str(), 0755), 0);
    ASSERT_EQ(chown(theirs.c_str(), NOBODY, NOBODY), 0);
    ASSERT_EQ(symlink(target.c_str(), (theirs + "/QUORIN.CNF").c_str()), 0);
    ASSERT_EQ(lchown((theirs + "/QUORIN.CNF").c_str(), NOBODY, NOBODY), 0);
    const std::string reason = "QUORIN.CNF: cannot open: it is a symbolic link that belongs to another user\n";

    PtyProgram::Options options;
    options.cwd = theirs;
    auto run = start(options);
    ASSERT_TRUE(banner_waits(*run)) << run->screen_text();
    run->send("x");
    expect_ended_with(*run, 2);
    EXPECT_EQ(run->stderr_text(), reason);

    ChildResult set = cnf_tool(theirs, {{"set", "board_name", "Planted"}});
    EXPECT_EQ(set.exit_status, 2);
    EXPECT_EQ(set.err, "quorin-cnf: " + reason);
    EXPECT_EQ(file_bytes(target), content);
}

TEST_F(SafeEdit, ALinkOfTheUsersOwnIsFollowed) {
    const std::string target = dir.file("NODE1.CNF");
    file_write(target, blank_record());
    ASSERT_EQ(symlink("NODE1.CNF", cnf().c_str()), 0);
    auto run = start();
    pass_banner_to_first_prompt(*run);
    type(*run, "Linked");
    run->send_key(27);
    ASSERT_TRUE(run->wait_for_text(CLOSING_TEXT, WAIT_MS, PROMPT_ROW)) << run->screen_text();
    run->send("q");
    expect_ended_with(*run, 0);
    std::string expected = blank_record();
    put(expected, BOARD, "Linked");
    EXPECT_EQ(file_bytes(target), expected);
    EXPECT_TRUE(std::filesystem::is_symlink(cnf()));
}

// A link that leads to nothing: the name is there, so the message names what is missing. The
// editor creates nothing through it, nor does quorin-cnf set, whatever the link's name (one of
// another name is no missing FILE that --create would make).
TEST_F(SafeEdit, ALinkToNothingIsRefusedNamingWhereItLeads) {
    ASSERT_EQ(symlink("NODE9.CNF", cnf().c_str()), 0);
    ASSERT_EQ(symlink("NODE9.CNF", dir.file("NODE2.CNF").c_str()), 0);
    const std::string leads = ": cannot open NODE9.CNF, where the link leads: No such file or directory\n";
    auto run = start();
    ASSERT_TRUE(banner_waits(*run)) << run->screen_text();
    run->send("x");
    expect_ended_with(*run, 2);
    EXPECT_EQ(run->stderr_text(), "QUORIN.CNF" + leads);
    const std::vector<std::string> commands[] = {
        {"show"}, {"set", "board_name", "x"}, {"set", "board_name", "x", "NODE2.CNF"}, {"get", "board_name", "NODE2.CNF"}};
    for (const std::vector<std::string>& args : commands) {
        SCOPED_TRACE(args.back());
        ChildResult tool = cnf_tool(dir.path(), {args});
        EXPECT_EQ(tool.exit_status, 2);
        EXPECT_EQ(tool.err, "quorin-cnf: " + std::string(args.back() == "NODE2.CNF" ? "NODE2.CNF" : "QUORIN.CNF") + leads);
    }
    EXPECT_FALSE(std::filesystem::exists(dir.file("NODE9.CNF")));
    EXPECT_TRUE(std::filesystem::is_symlink(cnf()));
}

// With a standard descriptor closed, the file would be opened in its place and the program's
// own output written into it; /dev/null takes the place instead.
TEST_F(SafeEdit, ClosedStandardDescriptorsNeverLetOutputIntoTheFile) {
    std::string file = blank_record();
    put(file, BOARD, "Intact");
    file_write(cnf(), file);
    struct Case {
        const char* what;
        CnfCommand tool;
        int status;
    };
    const Case cases[] = {
        {"show >&-", {{"show"}, 1, 0}, 0},
        {"set with a refused value 2>&-", {{"set", "board_name", std::string(40, 'x')}, 2, 0}, 2},
        {"set <&-", {{"set", "cnames_path", "c:\\cn"}, 0, 0}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ChildResult r = cnf_tool(dir.path(), c.tool);
        EXPECT_EQ(r.exit_status, c.status) << r.err;
        if (c.tool.close_fd == 0) put(file, CNAMES, "C:\\CN");
        EXPECT_EQ(file_bytes(cnf()), file);
    }

    PtyProgram::Options options;
    options.close_stderr = true;
    auto run = start(options);
    pass_banner_to_first_prompt(*run);
    type(*run, "abc");
    run->send(CTRL_C);
    expect_ended_with(*run, 130);
    EXPECT_EQ(file_bytes(cnf()), file) << "the message went to /dev/null, not into the file";
}

// `ulimit -f 1` while the editor runs: the record cannot be written whole. The editor is not
// killed (SIGXFSZ), puts back the bytes it wrote, stays on the page with the reason, and saves
// once the limit is lifted and Esc tries again.
TEST_F(SafeEdit, ASaveOverTheFileSizeLimitIsUndoneAndTriedAgainOnceThereIsRoom) {
    std::string file = blank_record();
    file_write(cnf(), file);
    auto run = start();
    pass_banner_to_first_prompt(*run);
    type(*run, "Kept");
    ASSERT_TRUE(file_size_limit_set(run->pid(), 1024));
    run->send_key(27);
    ASSERT_TRUE(run->wait_for_text(FAILED_KEYS, WAIT_MS, PROMPT_ROW)) << run->screen_text();
    EXPECT_EQ(run->text(23, 3, 28), "cannot write: File too large");
    EXPECT_EQ(run->text(4, 22, 4), "Kept");
    EXPECT_EQ(file_bytes(cnf()), file) << "the 1024 bytes written were put back";

    ASSERT_TRUE(file_size_limit_set(run->pid(), RLIM_INFINITY));
    put(file, BOARD, "Kept");
    save_and_close(*run, file);
}

// Leaving after a failed save: the reason, what became of the file, and a command line that a
// POSIX shell runs to apply every changed setting, which is what the operator would do.
TEST_F(SafeEdit, CtrlCAfterAFailedSavePrintsACommandThatAppliesTheChanges) {
    std::string file = blank_record();
    file_write(cnf(), file);
    auto run = start();
    pass_banner_to_first_prompt(*run);
    type(*run, "Joe's \"BBS\" $HOME");
    run->send("\r");
    ASSERT_TRUE(run->wait_for_text("Enter The Name Of Your XTRACT Directory", WAIT_MS, PROMPT_ROW)) << run->screen_text();
    type(*run, "c:\\x");
    ASSERT_TRUE(file_size_limit_set(run->pid(), 1024));
    run->send_key(27);
    ASSERT_TRUE(run->wait_for_text(FAILED_KEYS, WAIT_MS, PROMPT_ROW)) << run->screen_text();
    run->send(CTRL_C);
    expect_ended_with(*run, 4);
    const std::string command =
        "quorin-cnf set 'board_name=Joe'\\''s \"BBS\" $HOME' 'xtract_directory=C:\\X'";
    EXPECT_EQ(run->stderr_text(), "QUORIN.CNF: cannot write: File too large\nQUORIN.CNF was not changed.\n" +
                                      std::string(RESCUE) + command + "\n");
    EXPECT_EQ(file_bytes(cnf()), file);

    ChildResult applied = run_in_child([&] {
        std::string path = std::string(QUORIN_BUILD_DIR) + ":" + std::getenv("PATH");
        setenv("PATH", path.c_str(), 1);
        if (chdir(dir.path().c_str()) == 0) execl("/bin/sh", "sh", "-c", command.c_str(), nullptr);
        _exit(127);
    });
    EXPECT_EQ(applied.exit_status, 0) << applied.err;
    put(file, BOARD, "Joe's \"BBS\" $HOME");
    put(file, XTRACT_DIR, "C:\\X");
    EXPECT_EQ(file_bytes(cnf()), file);
}

// An I/O error after the first bytes of the record (a write function that fails from byte 512
// on): once, and the old bytes go back; for good, and even they cannot, which is said too.
TEST_F(SafeEdit, AnIOErrorPartWayIsUndoneOrReportedAsPossibleDamage) {
    struct Case {
        const char* what;
        const char* failures;  // calls that fail; empty: every one from byte 512 on
        std::string reason;
        std::string row;  // what row 23 says from column 3
        std::string consequence;
        bool unchanged;
    };
    const Case cases[] = {
        {"one failure", "1", "cannot write: Input/output error", "cannot write: Input/output error",
         "QUORIN.CNF was not changed.", true},
        {"failing for good", "", "cannot write: Input/output error; putting the old bytes back failed: Input/output error",
         "May be damaged! cannot write: Input/output error", "QUORIN.CNF may be damaged.", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string file = blank_record();
        put(file, BOARD, "Old");
        file_write(cnf(), file);
        PtyProgram::Options options;
        options.env = {{"LD_PRELOAD", QUORIN_FAILING_WRITES}, {"QUORIN_FAIL_WRITES_AFTER", "512"},
                       {"ASAN_OPTIONS", "verify_asan_link_order=0"}};
        if (*c.failures) options.env.push_back({"QUORIN_FAIL_WRITES_TIMES", c.failures});
        auto run = start(options);
        pass_banner_to_first_prompt(*run);
        type(*run, "New");
        run->send_key(KC_PGDN);
        run->send_key(KC_PGDN);  // page 3, whose download directory 29 lies at byte 661
        ASSERT_TRUE(run->wait_for([&] { return run->text(14, 11, 2) == "29"; }, WAIT_MS)) << run->screen_text();
        type(*run, "z", 15);
        run->send_key(27);
        ASSERT_TRUE(run->wait_for_text(FAILED_KEYS, WAIT_MS, PROMPT_ROW)) << run->screen_text();
        EXPECT_EQ(run->text(23, 3, 50), c.row + std::string(50 - c.row.size(), ' '));
        std::string now = file_bytes(cnf());
        if (c.unchanged) {
            EXPECT_EQ(now, file);
        } else {
            EXPECT_EQ(now.substr(0, 3), "New") << "the first 512 bytes are the new ones";
            EXPECT_EQ(now.substr(512), file.substr(512));
        }
        run->send(CTRL_C);
        expect_ended_with(*run, 4);
        EXPECT_EQ(run->stderr_text(), "QUORIN.CNF: " + c.reason + "\n" + c.consequence + "\n" + RESCUE +
                                          "quorin-cnf set 'board_name=New' 'download_directory.29=Z'\n");
    }
}

// Ctrl-C leaves at the banner and on every page without writing; at the closing line, after
// the save, it ends as any key does.
TEST_F(SafeEdit, CtrlCLeavesWithoutSavingFromTheBannerAndEveryPage) {
    for (int pages = -1; pages <= 2; ++pages) {
        SCOPED_TRACE(pages);
        std::string file = blank_record();
        put(file, BOARD, "Untouched");
        file_write(cnf(), file);
        auto run = start();
        if (pages < 0) {
            ASSERT_TRUE(banner_waits(*run)) << run->screen_text();
        } else {
            pass_banner_to_first_prompt(*run);
            type(*run, "abc");
            for (int p = 0; p < pages; ++p) run->send_key(KC_PGDN);
            const char* first = pages == 0 ? " 1" : pages == 1 ? "15" : "29";
            ASSERT_TRUE(run->wait_for([&] { return run->text(14, 11, 2) == first; }, WAIT_MS)) << run->screen_text();
        }
        run->send(CTRL_C);
        expect_ended_with(*run, 130);
        EXPECT_EQ(run->stderr_text(), "QUORIN.CNF was not changed.\n");
        EXPECT_EQ(file_bytes(cnf()), file);
    }

    // Run where there is no file: the banner's Ctrl-C says that none was made.
    std::filesystem::remove(cnf());
    auto none = start();
    ASSERT_TRUE(banner_waits(*none)) << none->screen_text();
    none->send(CTRL_C);
    expect_ended_with(*none, 130);
    EXPECT_EQ(none->stderr_text(), "QUORIN.CNF was not created.\n");
    EXPECT_FALSE(std::filesystem::exists(cnf()));

    auto run = start();
    pass_banner_to_first_prompt(*run);
    run->send_key(27);
    ASSERT_TRUE(run->wait_for_text(CLOSING_TEXT, WAIT_MS, PROMPT_ROW)) << run->screen_text();
    run->send(CTRL_C);
    expect_ended_with(*run, 0);
    EXPECT_EQ(run->stderr_text(), "");
}

// A 0-byte file holds nothing to lose: the editor shows blank fields and saves the blank
// record, saying that the file grew to it; quorin-cnf set writes the blank record with the
// value.
TEST_F(SafeEdit, AnEmptyFileIsTheBlankRecord) {
    file_write(cnf(), "");
    auto run = start();
    pass_banner_to_first_prompt(*run);
    EXPECT_EQ(run->text(4, 21, 32), "[" + std::string(30, ' ') + "]");
    save_and_close(*run, blank_record());
    EXPECT_EQ(run->stderr_text(),
              "QUORIN.CNF: the file held 0 bytes, less than a record; it now holds the whole record of 1028 bytes\n");

    file_write(cnf(), "");
    ChildResult set = cnf_tool(dir.path(), {{"set", "cnames_path", "c:\\cn"}});
    EXPECT_EQ(set.exit_status, 0) << set.err;
    std::string expected = blank_record();
    put(expected, CNAMES, "C:\\CN");
    EXPECT_EQ(file_bytes(cnf()), expected);
}

// A file of one byte: the board name's text ends after "A", every other field is zero bytes.
// Each is typed over its whole width, and the fields left alone are saved as they were.
TEST_F(SafeEdit, FieldsWhoseTextEndsEarlyAreEditedOverTheirWholeWidth) {
    file_write(cnf(), "A");
    auto run = start();
    pass_banner_to_first_prompt(*run);
    type(*run, std::string(29, 'b'));
    run->send("b\r");
    ASSERT_TRUE(run->wait_for_text("Enter The Name Of Your XTRACT Directory", WAIT_MS, PROMPT_ROW)) << run->screen_text();
    EXPECT_EQ(run->text(4, 22, 30), std::string(30, 'b'));
    type(*run, "x");
    std::string expected(1028, '\0');
    put(expected, BOARD, std::string(30, 'b'));
    put(expected, XTRACT_DIR, "X" + std::string(19, ' '));
    save_and_close(*run, expected);
}

// After Esc on page 3 the closing screen shows page 1 with every value as saved, not empty
// brackets.
TEST_F(SafeEdit, TheClosingScreenAfterEscOnPageThreeShowsPageOneAsSaved) {
    std::string file = blank_record();
    put(file, BOARD, "Night Owl");
    put(file, XTRACT_DIR, "C:\\XTRACT");
    put(file, download(14), "E:\\D14");
    file_write(cnf(), file);
    auto run = start();
    pass_banner_to_first_prompt(*run);
    run->send_key(KC_PGDN);
    run->send_key(KC_PGDN);
    ASSERT_TRUE(run->wait_for([&] { return run->text(14, 11, 2) == "29"; }, WAIT_MS)) << run->screen_text();
    type(*run, "d:\\up", 15);
    run->send_key(27);
    ASSERT_TRUE(run->wait_for_text(CLOSING_TEXT, WAIT_MS, PROMPT_ROW)) << run->screen_text();
    EXPECT_EQ(run->text(14, 11, 2), " 1");
    EXPECT_EQ(run->text(4, 21, 11), "[Night Owl ");
    EXPECT_EQ(run->text(5, 22, 9), "C:\\XTRACT");
    EXPECT_EQ(run->text(20, 49, 6), "E:\\D14");
    put(file, download(29), "D:\\UP");
    EXPECT_EQ(file_bytes(cnf()), file);
    run->send("q");
    expect_ended_with(*run, 0);
}

// Creating a missing file with quorin-cnf: whole or not at all, whatever stops it (a file size
// limit of 1024 bytes, a kill half way) and whatever the file system lacks (unnamed files, hard
// links, renames that do not replace: vfat and exFAT have no hard links). A temporary file
// left by a killed run, which only a file system without unnamed files needs, is removed by the
// next creation in that directory once its process is gone.
TEST_F(SafeEdit, QuorinCnfCreatesAFileWholeOrNotAtAll) {
    struct Case {
        const char* what;
        CnfCommand run;
        int status;  // -1: killed
        std::string err;
        std::vector<std::string> left;  // the directory's names afterwards, "*" for a temporary one
    };
    const std::vector<std::string> args = {"set", "board_name", "x"};
    const Case cases[] = {
        {"under ulimit -f 1", {args, -1, 1024}, 4,
         "quorin-cnf: QUORIN.CNF: cannot create: File too large\nquorin-cnf: QUORIN.CNF was not created.\n", {}},
        {"killed half way", {.args = args, .env = failing_writes({{"QUORIN_KILL_AT_FSYNC", "1"}})}, -1, "", {}},
        {"killed half way without unnamed files",
         {.args = args, .env = failing_writes({{"QUORIN_KILL_AT_FSYNC", "1"}, {"QUORIN_NO_TMPFILE", "1"}})}, -1, "",
         {"*"}},
        {"without unnamed files or hard links",
         {.args = args, .env = failing_writes({{"QUORIN_NO_TMPFILE", "1"}, {"QUORIN_NO_LINKS", "1"}})}, 0, "",
         {"QUORIN.CNF"}},
        {"without renames that do not replace either",
         {.args = args,
          .env = failing_writes({{"QUORIN_NO_TMPFILE", "1"}, {"QUORIN_NO_LINKS", "1"}, {"QUORIN_NO_RENAME_NOREPLACE", "1"}})},
         0, "", {"QUORIN.CNF"}},
    };
    std::string created = blank_record();
    put(created, BOARD, "x");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(cnf());
        ChildResult r = cnf_tool(dir.path(), c.run);
        EXPECT_EQ(r.exit_status, c.status);
        EXPECT_EQ(r.err, c.err);
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
            std::string name = entry.path().filename().string();
            names.push_back(name.rfind(".QUORIN.CNF.", 0) == 0 ? "*" : name);
        }
        EXPECT_EQ(names, c.left);
        if (c.status == 0) {
            EXPECT_EQ(file_bytes(cnf()), created);
        }
    }

    ChildResult next = cnf_tool(dir.path(), {{"set", "board_name", "x"}});
    EXPECT_EQ(next.exit_status, 0) << next.err;
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
        names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"QUORIN.CNF"}) << "the killed run's temporary file is gone";
}

// Another program replaces QUORIN.CNF by rename while it is edited, and a backup hard link keeps
// the old file named: Esc writes into neither, says why on row 23, and the next Esc saves the
// operator's change into the file the name leads to now, keeping that file's other settings.
TEST_F(SafeEdit, AFileReplacedByRenameIsNotSavedIntoTheOldFileThatABackupKeeps) {
    std::string old_file = blank_record();
    put(old_file, BOARD, "Old");
    file_write(cnf(), old_file);
    const std::string backup = dir.file("QUORIN.BAK");
    ASSERT_EQ(link(cnf().c_str(), backup.c_str()), 0);
    auto run = start();
    pass_banner_to_first_prompt(*run);
    type(*run, "Mine");

    std::string new_file = blank_record();
    put(new_file, GEN_DIR, "C:\\NEW");
    file_write(cnf() + ".new", new_file);
    ASSERT_EQ(rename((cnf() + ".new").c_str(), cnf().c_str()), 0);
    run->send_key(27);
    ASSERT_TRUE(run->wait_for_text(FAILED_KEYS, WAIT_MS, PROMPT_ROW)) << run->screen_text();
    EXPECT_EQ(run->text(23, 3, 47), "cannot save: the name now leads to another file");
    EXPECT_EQ(file_bytes(backup), old_file);
    EXPECT_EQ(file_bytes(cnf()), new_file);

    put(new_file, BOARD, "Mine");
    save_and_close(*run, new_file);
    EXPECT_EQ(file_bytes(backup), old_file);
}

// Another program cuts QUORIN.CNF short while it is edited: the record as loaded, with the
// operator's change, is written whole again (the settings left alone and the reserved bytes
// too, not blanks or NULs), and standard error says so after the editor has left.
TEST_F(SafeEdit, AFileCutWhileOpenIsWrittenWholeAgainAndSaysSo) {
    for (std::size_t cut : {0u, 500u}) {
        SCOPED_TRACE(cut);
        std::string file = blank_record();
        put(file, GEN_DIR, "C:\\GEN");
        put(file, download(42), "Z:\\LAST");
        file.replace(997, 31, std::string(31, 'r'));
        file_write(cnf(), file);
        auto run = start();
        pass_banner_to_first_prompt(*run);
        type(*run, "Mine");
        ASSERT_EQ(truncate(cnf().c_str(), off_t(cut)), 0);
        put(file, BOARD, "Mine");
        save_and_close(*run, file);
        EXPECT_EQ(run->stderr_text(), "QUORIN.CNF: another program had cut the file to " + std::to_string(cut) +
                                          " bytes; it was written whole again\n");
    }
}

// close() fails after the record was written and flushed (as a network file system may
// report a late error): the save counts, and the reason is said after leaving.
TEST_F(SafeEdit, ACloseThatFailsAfterTheFlushStillSaves) {
    const std::string notice = "QUORIN.CNF: cannot close: Input/output error (the record had been written and flushed to disk)";
    std::string file = blank_record();
    file_write(cnf(), file);
    PtyProgram::Options options;
    options.env = failing_writes({{"QUORIN_FAIL_CLOSE", "QUORIN.CNF"}});
    auto run = start(options);
    pass_banner_to_first_prompt(*run);
    type(*run, "Closed");
    put(file, BOARD, "Closed");
    save_and_close(*run, file);
    EXPECT_EQ(run->stderr_text(), notice + "\n");

    ChildResult set = cnf_tool(dir.path(), {.args = {"set", "cnames_path", "c:\\cn"}, .env = options.env});
    EXPECT_EQ(set.exit_status, 0);
    EXPECT_EQ(set.err, "quorin-cnf: " + notice + "\n");
    put(file, CNAMES, "C:\\CN");
    EXPECT_EQ(file_bytes(cnf()), file);
}

}  // namespace
}  // namespace quorin::test
