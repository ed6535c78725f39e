// SPDX-License-Identifier: MIT
// quorin-cnf and the editor on the same QUORIN.CNF: what the tool sets, the editor shows and
// saves unchanged; what the operator types in the editor, the tool reads back.
#include <gtest/gtest.h>

#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include "e2e/cnf_child.h"
#include "e2e/editor_e2e.h"
#include "support/pty_harness.h"
#include "support/temp_dir.h"

namespace quorin::test {
namespace {

TEST(CnfEditorE2E, SettingsSetByTheToolShowInTheEditorAndEditsShowInTheTool) {
    TempDir dir;
    ChildResult set = cnf_tool(dir.path(), {{"set", "board_name=Night Owl", "gen_directory=c:\\pcb\\gen",
                                             "download_directory.14=e:\\d14"}});
    ASSERT_EQ(set.exit_status, 0) << set.err;
    const std::string written = file_bytes(dir.file("QUORIN.CNF"));
    ASSERT_EQ(written.size(), 1028u);

    const PtyProgram::Options options = editor_options(dir.path());
    PtyProgram run(options);
    ASSERT_TRUE(run.started());
    pass_banner_to_first_prompt(run);
    ASSERT_TRUE(run.wait_for([&] { return run.text(4, 22, 9) == "Night Owl"; }, WAIT_MS))
        << run.screen_text();
    EXPECT_EQ(run.text(7, 22, 10), "C:\\PCB\\GEN");
    EXPECT_EQ(run.text(20, 49, 6), "E:\\D14");  // the last directory of page 1

    // Nothing typed but Esc: the save gives back exactly the bytes the tool wrote.
    run.send_key(27);
    close_and_expect(run, dir.file("QUORIN.CNF"), written);

    // Now the other way: a value typed in the editor (overwriting the first character).
    PtyProgram again(options);
    pass_banner_to_first_prompt(again);
    again.send("D");
    ASSERT_TRUE(again.wait_for([&] { return again.text(4, 22, 9) == "Dight Owl"; }, WAIT_MS))
        << again.screen_text();
    again.send_key(27);
    ASSERT_TRUE(again.wait_for_text(CLOSING_TEXT, WAIT_MS, PROMPT_ROW)) << again.screen_text();
    again.send("q");
    expect_ended_with(again, 0);

    ChildResult get = cnf_tool(dir.path(), {{"get", "board_name"}});
    EXPECT_EQ(get.exit_status, 0) << get.err;
    EXPECT_EQ(get.out, "Dight Owl\n");
}

}  // namespace
}  // namespace quorin::test
