// SPDX-License-Identifier: MIT
// The editor and the mouse end to end: the terminal emulator itself reports the clicks and the
// wheel (libvterm's mouse functions), in the form the editor asks for; QUORIN.CNF is read back.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "e2e/editor_e2e.h"
#include "e2e/record_bytes.h"
#include "support/pty_harness.h"
#include "support/temp_dir.h"

namespace quorin::test {
namespace {

constexpr int WHEEL_DOWN = 5;

class EditorMouse : public ::testing::Test {
protected:
    std::string cnf() const { return dir.file("QUORIN.CNF"); }
    std::unique_ptr<PtyProgram> start() { return start_editor(editor_options(dir.path())); }
    bool page_waits(PtyProgram& run, const std::string& first_number, int row, int col) {
        return editor_page_waits(run, first_number, row, col, WAIT_MS);
    }
    TempDir dir;
};

// Field 7 of page 1 (download directory 2, row 15 from column 15) clicked, typed into, and the
// "[ESC]" hint clicked to save: only that field's bytes change.
TEST_F(EditorMouse, AClickOnFieldSevenEditsItAndAClickOnTheEscHintSaves) {
    file_write(cnf(), blank_record());
    auto run = start();
    pass_banner_to_first_prompt(*run);
    EXPECT_NE(run->mouse_mode(), 0);
    run->click(15, 15);
    ASSERT_TRUE(run->wait_for([&] { return run->cursor_row() == 15 && run->cursor_col() == 15; }, WAIT_MS))
        << run->screen_text();
    EXPECT_EQ(run->text(PROMPT_ROW, 3, 31), "Enter A Download Directory Path");
    run->send("d:\\dl2");
    ASSERT_TRUE(run->wait_for_text("D:\\DL2", WAIT_MS, 15)) << run->screen_text();
    run->click(PROMPT_ROW, 65);  // the "E" of "[ESC]"
    std::string expected = blank_record();
    put(expected, download(2), "D:\\DL2");
    close_and_expect(*run, cnf(), expected);
    EXPECT_EQ(run->bells(), 0);
    EXPECT_EQ(run->mouse_mode(), 0) << "reporting off once the editor has ended";
}

// The wheel down turns the page as PgDn does, and so does a click on "[PGDN]"; clicks beside the
// hints and on no field do nothing, and nothing beeps.
TEST_F(EditorMouse, TheWheelAndThePgDnHintTurnThePages) {
    file_write(cnf(), blank_record());
    auto run = start();
    pass_banner_to_first_prompt(*run);
    run->click(PROMPT_ROW, 55);  // "Next Page", beside the hint
    run->click(12, 40);          // the page, on no field
    run->mouse_move(10, 10);
    run->mouse_button(WHEEL_DOWN, true);
    ASSERT_TRUE(page_waits(*run, "15", 14, 15)) << run->screen_text();
    run->click(PROMPT_ROW, 46);
    ASSERT_TRUE(page_waits(*run, "29", 14, 15)) << run->screen_text();
    run->click(PROMPT_ROW, 44);
    ASSERT_TRUE(page_waits(*run, " 1", 4, 22)) << run->screen_text();
    EXPECT_EQ(run->bells(), 0);
    run->send_key(27);
    close_and_expect(*run, cnf(), blank_record());
}

}  // namespace
}  // namespace quorin::test
