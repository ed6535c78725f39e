// SPDX-License-Identifier: MIT
// Screen 1 of quorin-demo: overlapping windows in every box style and colour scheme, raised,
// hidden and shown again in their stacking order.
#include <quorin/console/terminal/renderer.h>
#include "e2e/demo_e2e.h"

namespace quorin::test {
namespace {

// Window of scheme 0: rows 1-7, columns 2-23, "press 0 to raise" on screen row 5 from column 4.
// Window of scheme 1: rows 4-10, columns 6-27, above it, its left border on column 6.
constexpr int ROW = 5;

TEST_F(DemoE2E, WindowsShowEveryBoxStyleAndSchemeColours) {
    open_screen(1, "Overlapping windows");
    ASSERT_TRUE(run->wait_for_text(" Scheme 9 ", WAIT_MS)) << run->screen_text();
    EXPECT_EQ(run->cell(1, 2).glyph, "\u2554");   // scheme 0: double
    EXPECT_EQ(run->cell(4, 6).glyph, "\u250C");   // scheme 1: single
    EXPECT_EQ(run->cell(7, 10).glyph, "\u2552");  // scheme 2: single sides, double top
    // The title of scheme 3, centred, in its title attribute 71h: blue on white.
    EXPECT_EQ(text(10, 19, 10), " Scheme 3 ");
    EXPECT_EQ(run->cell(10, 20).fg, pc_colour_256(1));
    EXPECT_EQ(run->cell(10, 20).bg, pc_colour_256(7));
    // Its border in 1Fh: bright white on blue.
    EXPECT_EQ(run->cell(10, 14).fg, pc_colour_256(15));
    EXPECT_EQ(run->cell(10, 14).bg, pc_colour_256(1));
    leave_screen_and_program();
}

TEST_F(DemoE2E, WindowsRaiseHideAndComeBackAtTheirStackingPlace) {
    open_screen(1, "Overlapping windows");
    ASSERT_TRUE(run->wait_for_text(" Scheme 9 ", WAIT_MS)) << run->screen_text();
    EXPECT_EQ(text(ROW, 4, 2), "pr");
    EXPECT_EQ(run->cell(ROW, 6).glyph, GLYPH_SINGLE_VERTICAL);

    run->send("0");  // raised above scheme 1
    ASSERT_TRUE(wait_for_cells(ROW, 4, "press 0 to raise")) << run->screen_text();

    run->send("h");  // hidden: scheme 1 shows whole again, the background beside it
    ASSERT_TRUE(wait_for_cells(ROW, 4, "  " + GLYPH_SINGLE_VERTICAL, 3)) << run->screen_text();

    run->send("s");  // back where it was: on top
    ASSERT_TRUE(wait_for_cells(ROW, 4, "press 0 to raise")) << run->screen_text();

    // Hidden again, then scheme 1 raised: shown again, scheme 0 returns beneath it.
    run->send("h");
    ASSERT_TRUE(wait_for_cells(ROW, 4, "  " + GLYPH_SINGLE_VERTICAL, 3)) << run->screen_text();
    run->send("1");
    run->send("s");
    ASSERT_TRUE(wait_for_cells(ROW, 4, "pr")) << run->screen_text();
    EXPECT_EQ(run->cell(ROW, 6).glyph, GLYPH_SINGLE_VERTICAL);
    leave_screen_and_program();
}

}  // namespace
}  // namespace quorin::test
