// SPDX-License-Identifier: MIT
// Screen 5 of quorin-demo: a WIN_TERMINAL window typed into live, with insert mode, word wrap,
// margins and paragraph mode switched by keys.
#include <string>

#include "e2e/demo_e2e.h"

namespace quorin::test {
namespace {

// The window's inside starts at screen row 3, column 3; its buffer is 11 x 74. The switches
// are listed on screen row 17.
constexpr int TOP = 3, LEFT = 3, SWITCHES_ROW = 17;

class DemoTerminal : public DemoE2E {
protected:
    void SetUp() override {
        DemoE2E::SetUp();
        open_screen(5, "Terminal window");
        ASSERT_TRUE(run->wait_for_text("F3 insert off", WAIT_MS, SWITCHES_ROW)) << run->screen_text();
    }
    void clear_window() {
        run->send_key(KC_F8);
        ASSERT_TRUE(run->wait_for_text("cursor row  0 column  0", WAIT_MS, SWITCHES_ROW + 1));
    }
    std::string words(int count) {
        std::string text;
        for (int i = 0; i < count; ++i) text += "word ";
        return text;
    }
};

TEST_F(DemoTerminal, ControlCharactersAndCursorKeysAreCarriedOut) {
    run->send("ab\tc");   // a tab goes to the next stop, eight columns on
    run->send("\r");      // carriage return: the start of the next row
    run->send("xy\x7fZ");  // backspace steps back without erasing; Z overwrites y
    run->send("\n");      // line feed: down one row, same column
    run->send("q");
    ASSERT_TRUE(wait_for_cells(TOP + 2, LEFT + 2, "q")) << run->screen_text();
    EXPECT_EQ(text(TOP, LEFT, 10), "ab      c ");
    EXPECT_EQ(text(TOP + 1, LEFT, 3), "xZ ");
    // Up twice and Left once, then insert mode: the rest of the buffer moves one cell on.
    run->send_key(KC_UP);
    run->send_key(KC_UP);
    run->send_key(KC_LEFT);
    run->send_key(KC_F3);
    ASSERT_TRUE(run->wait_for_text("F3 insert on", WAIT_MS, SWITCHES_ROW));
    run->send("W");
    ASSERT_TRUE(wait_for_cells(TOP, LEFT, "abW      c")) << run->screen_text();
    leave_screen_and_program();
}

TEST_F(DemoTerminal, WordWrapAtTheEdgeAndAtTheRightMargin) {
    run->send_key(KC_F4);
    ASSERT_TRUE(run->wait_for_text("F4 wrap on", WAIT_MS, SWITCHES_ROW));
    run->send(words(14) + "wrapping");  // "wrap" reaches the last column 73
    ASSERT_TRUE(wait_for_cells(TOP + 1, LEFT, "wrapping")) << run->screen_text();
    EXPECT_EQ(text(TOP, LEFT + 65, 9), "word     ");

    // Margins at columns 4 and 59: lines start at 4 and wrap at 59.
    clear_window();
    run->send_key(KC_F5);
    ASSERT_TRUE(run->wait_for_text("F5 margins on", WAIT_MS, SWITCHES_ROW));
    run->send(words(11) + "wrapping");
    ASSERT_TRUE(wait_for_cells(TOP + 1, LEFT, "    wrapping")) << run->screen_text();
    EXPECT_EQ(text(TOP, LEFT, 8), "    word");
    EXPECT_EQ(text(TOP, LEFT + 59, 2), "  ");
    leave_screen_and_program();
}

TEST_F(DemoTerminal, ParagraphModeRunsLinesTogetherAndIsPutBackOnLeaving) {
    run->send_key(KC_F6);
    ASSERT_TRUE(run->wait_for_text("F6 paragraph on", WAIT_MS, SWITCHES_ROW));
    run->send("ab\ncd");  // a single line feed becomes a space
    ASSERT_TRUE(wait_for_cells(TOP, LEFT, "ab cd")) << run->screen_text();
    EXPECT_EQ(text(TOP + 1, LEFT, 2), "  ");

    run->send_key(27);
    ASSERT_TRUE(run->wait_for_text(DEMO_MENU_TITLE, WAIT_MS)) << run->screen_text();
    open_screen(5, "Terminal window");
    ASSERT_TRUE(run->wait_for_text("F6 paragraph off", WAIT_MS, SWITCHES_ROW)) << run->screen_text();
    run->send("ab\ncd");  // a line feed moves down again
    ASSERT_TRUE(wait_for_cells(TOP + 1, LEFT + 2, "cd")) << run->screen_text();
    EXPECT_EQ(text(TOP, LEFT, 3), "ab ");
    leave_screen_and_program();
}

}  // namespace
}  // namespace quorin::test
