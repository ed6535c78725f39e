// quorin-cnf and the editor on the same QUORIN.CNF: what the tool sets, the editor shows and
// saves unchanged; what the operator types in the editor, the tool reads back.
#include <gtest/gtest.h>

#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include "e2e/cnf_child.h"
#include "support/pty_harness.h"
#include "support/temp_dir.h"

#ifndef QUORIN_BUILD_DIR
#error "QUORIN_BUILD_DIR must name the build directory that holds quorincfg and quorin-cnf"
#endif

namespace quorin::test {
namespace {

constexpr int WAIT_MS = 8000;

TEST(CnfEditorE2E, SettingsSetByTheToolShowInTheEditorAndEditsShowInTheTool) {
    TempDir dir;
    ChildResult set = cnf_tool(dir.path(), {{"set", "board_name=Night Owl", "gen_directory=c:\\pcb\\gen",
                                             "download_directory.14=e:\\d14"}});
    ASSERT_EQ(set.exit_status, 0) << set.err;
    const std::string written = file_bytes(dir.file("QUORIN.CNF"));
    ASSERT_EQ(written.size(), 1028u);

    PtyProgram::Options options;
    options.program = QUORIN_BUILD_DIR "/quorincfg";
    options.cwd = dir.path();
    PtyProgram run(options);
    ASSERT_TRUE(run.started());
    ASSERT_TRUE(run.wait_for_text("Thank you for using QUORIN", WAIT_MS)) << run.screen_text();
    run.send("x");  // ends the banner
    ASSERT_TRUE(run.wait_for_text("Enter The Name Of Your BBS", WAIT_MS, 23)) << run.screen_text();
    ASSERT_TRUE(run.wait_for([&] { return run.text(4, 22, 9) == "Night Owl"; }, WAIT_MS))
        << run.screen_text();
    EXPECT_EQ(run.text(7, 22, 10), "C:\\PCB\\GEN");
    EXPECT_EQ(run.text(20, 49, 6), "E:\\D14");  // the last directory of page 1

    // Nothing typed but Esc: the save gives back exactly the bytes the tool wrote.
    run.send_key(27);
    ASSERT_TRUE(run.wait_for_text("Press Any Key To Exit To Operating System", WAIT_MS, 23))
        << run.screen_text();
    EXPECT_EQ(file_bytes(dir.file("QUORIN.CNF")), written);
    run.send("q");
    ASSERT_TRUE(run.wait_exit(WAIT_MS));
    EXPECT_EQ(run.exit_code(), 0) << run.stderr_text();

    // Now the other way: a value typed in the editor (overwriting the first character).
    PtyProgram again(options);
    ASSERT_TRUE(again.wait_for_text("Thank you for using QUORIN", WAIT_MS)) << again.screen_text();
    again.send("x");
    ASSERT_TRUE(again.wait_for_text("Enter The Name Of Your BBS", WAIT_MS, 23)) << again.screen_text();
    again.send("D");
    ASSERT_TRUE(again.wait_for([&] { return again.text(4, 22, 9) == "Dight Owl"; }, WAIT_MS))
        << again.screen_text();
    again.send_key(27);
    ASSERT_TRUE(again.wait_for_text("Press Any Key To Exit To Operating System", WAIT_MS, 23));
    again.send("q");
    ASSERT_TRUE(again.wait_exit(WAIT_MS));
    EXPECT_EQ(again.exit_code(), 0) << again.stderr_text();

    ChildResult get = cnf_tool(dir.path(), {{"get", "board_name"}});
    EXPECT_EQ(get.exit_status, 0) << get.err;
    EXPECT_EQ(get.out, "Dight Owl\n");
}

}  // namespace
}  // namespace quorin::test
