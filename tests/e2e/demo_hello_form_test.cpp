// SPDX-License-Identifier: MIT
// The example program of docs/using-the-library.md: it runs as described, and the document
// shows exactly the source the build compiles.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "e2e/demo_e2e.h"

namespace quorin::test {
namespace {

// A file that cannot be opened gives an empty string, not an error, so callers must check for that
// themselves.
std::string file_text(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(DemoHelloForm, DocumentShowsTheSourceTheBuildCompiles) {
    // Three steps up from this source file: tests/e2e, then tests, then the root that holds
    // examples and docs.
    const auto root = std::filesystem::path(__FILE__).parent_path().parent_path().parent_path();
    const std::string source = file_text(root / "examples" / "hello_form_main.cpp");
    const std::string doc = file_text(root / "docs" / "using-the-library.md");
    // Without this check, an unreadable source would equal an empty code block and the test would
    // pass.
    ASSERT_FALSE(source.empty());
    const std::string fence = "```cpp\n";
    const std::size_t start = doc.find(fence);
    ASSERT_NE(start, std::string::npos);
    // Only the first cpp block is compared. The newline before the closing fence stays in the
    // extracted text, so the source must end with one too.
    const std::size_t end = doc.find("```\n", start + fence.size());
    ASSERT_NE(end, std::string::npos);
    EXPECT_EQ(doc.substr(start + fence.size(), end - start - fence.size()), source);
}

// The example started, its form on the screen.
class HelloForm : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(run.started());
        ASSERT_TRUE(run.wait_for_text("Who are you, and how old?", WAIT_MS)) << run.screen_text();
    }

    // Static, because it supplies the initializer of run while the fixture is still being
    // constructed, before SetUp.
    static PtyProgram::Options program() {
        PtyProgram::Options options;
        options.program = QUORIN_BUILD_DIR "/quorin-hello-form";
        return options;
    }

    PtyProgram run{program()};
};

TEST_F(HelloForm, RunsTheFormAndPrintsTheValuesAfterRestoringTheTerminal) {
    run.send("ada\r");  // X made the first letter a capital
    run.send("36\r");   // the last field: the form ends
    ASSERT_TRUE(run.wait_for_text("Thank you.", WAIT_MS)) << run.screen_text();
    run.send("x");
    ASSERT_TRUE(run.wait_exit(WAIT_MS)) << run.screen_text();
    EXPECT_EQ(run.exit_code(), 0);
    EXPECT_TRUE(run.modes_restored());
    // The values keep their field widths: the name is padded on the right, the age on the left. On
    // failure only the last 200 bytes are shown; the size test keeps the unsigned subtraction from
    // wrapping.
    EXPECT_NE(run.output().find("name \"Ada                 \", age \" 36\""), std::string::npos)
        << run.output().substr(run.output().size() > 200 ? run.output().size() - 200 : 0);
}

TEST_F(HelloForm, CtrlCLeavesWithoutUsingTheValues) {
    run.send("ada");
    // Ensures the field already holds a value when Ctrl-C arrives.
    ASSERT_TRUE(run.wait_for_text("Ada", WAIT_MS)) << run.screen_text();
    run.send_key(KC_CTRL_C);
    ASSERT_TRUE(run.wait_exit(WAIT_MS)) << run.screen_text();
    EXPECT_EQ(run.exit_code(), 130);
    EXPECT_TRUE(run.modes_restored());
    EXPECT_EQ(run.output().find("name \""), std::string::npos);
}

}  // namespace
}  // namespace quorin::test
