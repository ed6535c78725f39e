// SPDX-License-Identifier: MIT
// Screen 6 of quorin-demo: text fields of every picture character, prompts, a check routine
// and insert mode.
#include "e2e/demo_e2e.h"

namespace quorin::test {
namespace {

// Fields start at screen column 31: the date on row 4, the name on 6, the code on 8, the free
// text on 10. Prompts show at row 13, column 9; the check routine's message at row 20 and the
// insert mode at row 19, column 8; the values of a finished form at row 21. The line of text
// from UTF-8 is row 12 from column 9.
constexpr int FIELD_COL = 31, PROMPT_ROW = 13, PROMPT_COL = 9;
constexpr int INSERT_ROW = 19, MESSAGE_ROW = 20, RESULT_ROW = 21;

class DemoTextForm : public DemoE2E {
protected:
    void SetUp() override {
        DemoE2E::SetUp();
        open_screen(6, "Text fields and pictures");
        ASSERT_TRUE(wait_for_cells(4, FIELD_COL, "01/15/26")) << run->screen_text();
        ASSERT_TRUE(wait_for_cells(PROMPT_ROW, PROMPT_COL, "A date as MM/DD/YY")) << run->screen_text();
    }
};

TEST_F(DemoTextForm, EveryPictureCharacterAndTheDateCheck) {
    run->send("023126\r");  // the slashes are passed over; February has no 31st
    ASSERT_TRUE(run->wait_for_text("Refused: month 02 of year 26 has days 01 to 28.", WAIT_MS,
                                   MESSAGE_ROW))
        << run->screen_text();
    // The cursor starts again on the day: typing 28 replaces it.
    run->send("28\r");
    ASSERT_TRUE(run->wait_for_text("Date accepted.", WAIT_MS, MESSAGE_ROW)) << run->screen_text();
    EXPECT_EQ(text(4, FIELD_COL, 8), "02/28/26");
    ASSERT_TRUE(wait_for_cells(PROMPT_ROW, PROMPT_COL, "A name: letters only")) << run->screen_text();

    run->send("smi7th\r");  // A: letters only, made capitals; the 7 is refused
    ASSERT_TRUE(wait_for_cells(PROMPT_ROW, PROMPT_COL, "A code")) << run->screen_text();
    run->send("ab-1z\r");  // X: anything, letters made capitals
    ASSERT_TRUE(wait_for_cells(PROMPT_ROW, PROMPT_COL, "Free text")) << run->screen_text();
    run->send("Hi there\r");  // x: anything, as typed
    ASSERT_TRUE(run->wait_for_text("Form ended with Enter: 02/28/26 | SMITH      | AB-1Z | Hi there",
                                   WAIT_MS, RESULT_ROW))
        << run->screen_text();
    EXPECT_EQ(text(6, FIELD_COL, 10), "SMITH     ");
    EXPECT_EQ(text(8, FIELD_COL, 5), "AB-1Z");
    EXPECT_EQ(text(10, FIELD_COL, 8), "Hi there");
    leave_screen_and_program();
}

// Text the demo holds as UTF-8 shows with its accents, in a line of the window and in the free
// text field, whose value the form then reports in the same glyphs.
TEST_F(DemoTextForm, AccentedTextFromUtf8ShowsInTheWindowAndTheField) {
    EXPECT_EQ(text(12, 9, 46), "From UTF-8 text: déjà vu, Grüße, señor, Ça va?") << run->screen_text();
    EXPECT_EQ(text(10, FIELD_COL, 8), "Grüße   ");
    run->send("\r\r\r\r");
    ASSERT_TRUE(run->wait_for_text("Form ended with Enter: 01/15/26 |            |       | Grüße   ", WAIT_MS,
                                   RESULT_ROW))
        << run->screen_text();
    leave_screen_and_program();
}

TEST_F(DemoTextForm, BadMonthStartsTheCursorOnTheMonth) {
    run->send("13\r");
    ASSERT_TRUE(run->wait_for_text("Refused: the month must be 01 to 12.", WAIT_MS, MESSAGE_ROW))
        << run->screen_text();
    run->send("11\r");
    ASSERT_TRUE(run->wait_for_text("Date accepted.", WAIT_MS, MESSAGE_ROW)) << run->screen_text();
    EXPECT_EQ(text(4, FIELD_COL, 8), "11/15/26");
    leave_screen_and_program();
}

TEST_F(DemoTextForm, InsertModeShiftsTheRunAndIsPutBackOnLeaving) {
    ASSERT_TRUE(run->wait_for_text("Insert mode: off", WAIT_MS, INSERT_ROW)) << run->screen_text();
    run->send("\r");  // on to the name
    run->send("ADA\r\r\r");  // the form ends and starts again on the date
    ASSERT_TRUE(run->wait_for_text("Form ended with Enter", WAIT_MS, RESULT_ROW)) << run->screen_text();
    run->send_key(KC_INS);
    ASSERT_TRUE(run->wait_for_text("Insert mode: on", WAIT_MS, INSERT_ROW)) << run->screen_text();
    run->send("\rL");  // inserted before ADA, which moves right
    ASSERT_TRUE(wait_for_cells(6, FIELD_COL, "LADA      ")) << run->screen_text();

    run->send_key(27);
    ASSERT_TRUE(run->wait_for_text(DEMO_MENU_TITLE, WAIT_MS)) << run->screen_text();
    open_screen(6, "Text fields and pictures");
    EXPECT_TRUE(run->wait_for_text("Insert mode: off", WAIT_MS, INSERT_ROW)) << run->screen_text();
    leave_screen_and_program();
}

}  // namespace
}  // namespace quorin::test
