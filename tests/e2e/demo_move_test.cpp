// SPDX-License-Identifier: MIT
// Screen 4 of quorin-demo: moving and sizing windows with F2; a WIN_FIXED window refuses.
#include "e2e/demo_e2e.h"

namespace quorin::test {
namespace {

// Window 1: rows 3-10, columns 4-33, double border, a buffer of 12 x 44. The corners of all
// three windows are listed from screen row 19, column 12.
constexpr int CORNERS_ROW = 19, CORNERS_COL = 12;
constexpr const char* MOVE_HELP = "Use Arrows to Move Window -- Press End to Change Size";

class DemoMove : public DemoE2E {
protected:
    void SetUp() override {
        DemoE2E::SetUp();
        open_screen(4, "Move and resize with F2");
        ASSERT_TRUE(wait_for_cells(CORNERS_ROW, CORNERS_COL, "> window 1: rows  3-10, columns  4-33"))
            << run->screen_text();
    }
    void start_move() {
        run->send_key(KC_F2);
        ASSERT_TRUE(run->wait_for_text(MOVE_HELP, WAIT_MS, 24)) << run->screen_text();
    }
};

TEST_F(DemoMove, F2ThenArrowsAndReturnMoveTheWindow) {
    EXPECT_EQ(run->cell(3, 4).glyph, GLYPH_DOUBLE_TOP_LEFT);
    start_move();
    run->send_key(KC_RIGHT);
    run->send_key(KC_RIGHT);
    run->send_key(13);
    ASSERT_TRUE(wait_for_cells(CORNERS_ROW, CORNERS_COL, "> window 1: rows  3-10, columns  6-35"))
        << run->screen_text();
    EXPECT_EQ(run->cell(3, 6).glyph, GLYPH_DOUBLE_TOP_LEFT);
    EXPECT_EQ(text(3, 4, 2), "  ");
    EXPECT_EQ(text(4, 8, 24), "F2, then arrows move me.");
    // The status line is the screen's own again.
    EXPECT_TRUE(run->wait_for_text("choose a window", WAIT_MS, 24));
    leave_screen_and_program();
}

TEST_F(DemoMove, SizeModeGrowsTheWindowUpToItsBuffer) {
    start_move();
    run->send_key(KC_END);
    ASSERT_TRUE(run->wait_for_text("Use Arrows to Change Size", WAIT_MS, 24)) << run->screen_text();
    for (int i = 0; i < 20; ++i) run->send_key(KC_DOWN);   // the buffer has 12 rows: 6 more
    for (int i = 0; i < 3; ++i) run->send_key(KC_RIGHT);
    run->send_key(13);
    ASSERT_TRUE(wait_for_cells(CORNERS_ROW, CORNERS_COL, "> window 1: rows  3-16, columns  4-36"))
        << run->screen_text();
    leave_screen_and_program();
}

TEST_F(DemoMove, FixedWindowRefusesTheMove) {
    run->send("3");
    ASSERT_TRUE(wait_for_cells(CORNERS_ROW + 2, CORNERS_COL, "> window 3: rows 13-17, columns 20-59"))
        << run->screen_text();
    run->send_key(KC_F2);  // consumed, nothing moves, no frame, no help line
    run->send_key(KC_RIGHT);
    run->send("m");
    ASSERT_TRUE(run->wait_for_text("returned -2: WIN_FIXED", WAIT_MS, CORNERS_ROW + 3))
        << run->screen_text();
    EXPECT_EQ(text(CORNERS_ROW + 2, CORNERS_COL, 37), "> window 3: rows 13-17, columns 20-59");
    EXPECT_EQ(run->row_text(24).find("Use Arrows"), std::string::npos);
    leave_screen_and_program();
}

TEST_F(DemoMove, MoveKeyIsSwitchedOffAgainInTheMenu) {
    run->send_key(27);
    ASSERT_TRUE(run->wait_for_text(DEMO_MENU_TITLE, WAIT_MS)) << run->screen_text();
    // Were F2 still the move key, it would start moving the menu and swallow the 9.
    run->send_key(KC_F2);
    run->send("9");
    ASSERT_TRUE(run->wait_for_text("Idle clock and beep", WAIT_MS, 0)) << run->screen_text();
    leave_screen_and_program();
}

}  // namespace
}  // namespace quorin::test

namespace quorin::test {
namespace {

// The mouse, as the terminal reports it: window 1 dragged by its title, then sized by its lower
// right corner; the window moves when the button is released.
TEST_F(DemoMove, TheMouseDragsAWindowByItsTitleAndSizesItByItsCorner) {
    run->mouse_move(3, 15);
    run->mouse_button(1, true);
    run->mouse_move(4, 18);
    run->mouse_move(6, 25);
    run->mouse_button(1, false);
    ASSERT_TRUE(wait_for_cells(CORNERS_ROW, CORNERS_COL, "> window 1: rows  6-13, columns 14-43"))
        << run->screen_text();
    EXPECT_EQ(run->cell(6, 14).glyph, GLYPH_DOUBLE_TOP_LEFT);
    run->mouse_move(13, 43);
    run->mouse_button(1, true);
    run->mouse_move(16, 46);
    run->mouse_button(1, false);
    ASSERT_TRUE(wait_for_cells(CORNERS_ROW, CORNERS_COL, "> window 1: rows  6-16, columns 14-46"))
        << run->screen_text();
    leave_screen_and_program();
}

// A press on a window's top left corner, then a drag: the window becomes the current one and
// stays where it is, and nothing is said of a drag.
TEST_F(DemoMove, ACornerOtherThanTheLowerRightOnlySelectsTheWindow) {
    run->mouse_move(5, 40);
    run->mouse_button(1, true);
    run->mouse_move(8, 45);
    run->mouse_button(1, false);
    ASSERT_TRUE(wait_for_cells(CORNERS_ROW + 1, CORNERS_COL, "> window 2: rows  5-12, columns 40-71"))
        << run->screen_text();
    EXPECT_EQ(run->text(CORNERS_ROW + 3, CORNERS_COL, 40), std::string(40, ' ')) << run->screen_text();
    leave_screen_and_program();
}

}  // namespace
}  // namespace quorin::test
