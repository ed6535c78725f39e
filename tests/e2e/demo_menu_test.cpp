// SPDX-License-Identifier: MIT
// The menu of quorin-demo: the cursor keys choose a screen, shown in the menu's edit
// attribute, and Enter opens it.
#include <quorin/console/terminal/renderer.h>
#include "e2e/demo_e2e.h"

namespace quorin::test {
namespace {

// The menu's items stand on screen rows 7-15 from column 23; the chosen one in 1Eh (yellow on
// blue), the others in 0Bh (bright cyan on black).
constexpr int FIRST_ITEM_ROW = 7, ITEM_COL = 23;

TEST_F(DemoE2E, MenuCursorKeysChooseAndEnterOpens) {
    ASSERT_TRUE(wait_for_cells(FIRST_ITEM_ROW + 2, ITEM_COL, " 3  Opening and closing effects"));
    EXPECT_EQ(run->cell(FIRST_ITEM_ROW, ITEM_COL + 4).fg, pc_colour_256(14));
    EXPECT_EQ(run->cell(FIRST_ITEM_ROW, ITEM_COL + 4).bg, pc_colour_256(1));
    run->send_key(KC_UP);  // from the first item round to the last
    run->send_key(KC_DOWN);
    run->send_key(KC_DOWN);
    run->send_key(KC_DOWN);
    ASSERT_TRUE(run->wait_for([&] { return run->cell(FIRST_ITEM_ROW + 2, ITEM_COL + 4).bg == pc_colour_256(1); },
                              WAIT_MS))
        << run->screen_text();
    EXPECT_EQ(run->cell(FIRST_ITEM_ROW, ITEM_COL + 4).fg, pc_colour_256(11));
    EXPECT_EQ(run->cell(FIRST_ITEM_ROW, ITEM_COL + 4).bg, pc_colour_256(0));
    run->send_key(13);
    ASSERT_TRUE(run->wait_for_text("Opening and closing effects", WAIT_MS, 0)) << run->screen_text();
    leave_screen_and_program();
}

// A click on a menu line opens its screen; a click beside the menu lines opens none.
TEST_F(DemoE2E, AClickOnAMenuLineOpensItsScreen) {
    run->click(FIRST_ITEM_ROW - 2, ITEM_COL + 6);  // inside the menu, above its lines
    run->click(FIRST_ITEM_ROW + 4, ITEM_COL + 30);
    ASSERT_TRUE(run->wait_for_text("Terminal window", WAIT_MS, 0)) << run->screen_text();
    leave_screen_and_program();
}

// Ctrl-C leaves the tour from the menu and from a screen whose field is taking keys alike.
TEST_F(DemoE2E, CtrlCLeavesFromTheMenu) { interrupt_program(); }

TEST_F(DemoE2E, CtrlCLeavesFromAFieldBeingEdited) {
    open_screen(6, "Text fields and pictures");
    run->send("\rAD");
    ASSERT_TRUE(run->wait_for_text("AD", WAIT_MS, 6)) << run->screen_text();
    interrupt_program();
}

}  // namespace
}  // namespace quorin::test
