// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <quorin/console/colours.h>
#include <quorin/console/screen.h>
#include <quorin/output/cursor.h>
#include "support/fixture.h"
#include <quorin/window/table.h>

namespace quorin::test {
namespace {

using ColoursTest = UiTest;

// These tests follow display attributes through the three places that hold them: the screen-level
// variables, the scheme table and each window's own record. win_create copies a table row into the
// new window, and attr_set_default replaces one attribute, in the current window or at screen
// level, and returns the old value. Several tests change this shared state while others expect the
// initial values, so each must start from a fresh setup.
TEST_F(ColoursTest, SettingsStartAtTheirInitialValues) {
    const std::int16_t numbers[] = {colour_black, colour_blue, colour_green, colour_cyan,
                                    colour_red,   colour_magenta, colour_brown, colour_white,
                                    colour_bright, colour_blink, colour_background, attr_default};
    // The two lists are paired by position. A text attribute is the foreground plus 16 times the
    // background, so white on blue is 7 + 1 * 16 = 23.
    const std::int16_t expected[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 128, 16, -1};
    for (std::size_t i = 0; i < std::size(numbers); ++i) EXPECT_EQ(numbers[i], expected[i]) << i;
    EXPECT_EQ(screen_edit_attr, 14);
    EXPECT_EQ(screen_field_attr, 14);
    EXPECT_EQ(screen_text_attr, 14);
    EXPECT_EQ(screen_fill_attr, 10);
}

TEST_F(ColoursTest, ColourSchemeTableHoldsTheTenRows) {
    // The row's index is the scheme number passed to win_create. Row 3 has 0x1E for editing,
    // background 1 and foreground 14, and the window tests below count on that row.
    const ColourScheme expected[SCHEME_COUNT] = {
        {0x0E, 0x00, 0x0A, 0x0A, 0x0A, 0x0A}, {0x0E, 0x00, 0x0A, 0x0A, 0x0A, 0x0A},
        {0x47, 0x74, 0x74, 0x70, 0x4F, 0x74}, {0x1F, 0x0B, 0x0B, 0x0E, 0x1E, 0x71},
        {0x2F, 0x0A, 0x0A, 0x0E, 0x2F, 0x2F}, {0x0F, 0x0E, 0x0E, 0x0B, 0x30, 0x0F},
        {0x74, 0x0F, 0x0F, 0x04, 0x71, 0x4F}, {0x1B, 0x1F, 0x1F, 0x1B, 0x70, 0x1B},
        {0x70, 0x2F, 0x2F, 0x20, 0x70, 0x07}, {0x6F, 0x76, 0x76, 0x70, 0x60, 0x6F},
    };
    for (int i = 0; i < SCHEME_COUNT; ++i) {
        SCOPED_TRACE(i);
        const ColourScheme& s = colour_scheme_table[i];
        const ColourScheme& e = expected[i];
        EXPECT_EQ(s.border, e.border);
        EXPECT_EQ(s.fill, e.fill);
        EXPECT_EQ(s.text, e.text);
        EXPECT_EQ(s.field, e.field);
        EXPECT_EQ(s.edit, e.edit);
        EXPECT_EQ(s.title, e.title);
    }
}

TEST_F(ColoursTest, SetDefaultWithoutWindowsChangesTheScreenLevelAttribute) {
    EXPECT_EQ(attr_set_default(ATTR_TEXT, 31), 14);
    EXPECT_EQ(screen_text_attr, 31);
    // Each call returns 14 because each type has its own variable; the earlier change to the text
    // attribute does not show here.
    EXPECT_EQ(attr_set_default(ATTR_EDIT, 112), 14);
    EXPECT_EQ(attr_set_default(ATTR_FIELD, 1), 14);
    EXPECT_EQ(screen_edit_attr, 112);
    EXPECT_EQ(screen_field_attr, 1);
}

TEST_F(ColoursTest, SetDefaultWithAnUnknownTypeChangesNothing) {
    for (std::int16_t type : {0, 4, -1, 100}) {
        EXPECT_EQ(attr_set_default(type, 5), -1);
    }
    // Reading the variables after the loop catches a write made by any of the four refused calls.
    EXPECT_EQ(screen_edit_attr, 14);
    EXPECT_EQ(screen_field_attr, 14);
    EXPECT_EQ(screen_text_attr, 14);
}

TEST_F(ColoursTest, SetDefaultInWindowModeChangesOnlyTheCurrentWindow) {
    screen_open(1);
    std::int16_t w = win_create(2, 2, 10, 40, nullptr, WIN_SHOWN | WIN_BORDER, 0, 0, 3, ' ');
    ASSERT_GT(w, 0);
    EXPECT_EQ(attr_set_default(ATTR_EDIT, 112), 0x1E);  // scheme 3's edit attribute
    EXPECT_EQ(WindowTable[w].edit_attr, 112);
    EXPECT_EQ(screen_edit_attr, 14);

    straight_to_screen = 1;  // screen mode again, although a window is open
    // The old value returned is the screen's 14, not the window's 112, so the two levels are kept
    // apart in both directions.
    EXPECT_EQ(attr_set_default(ATTR_EDIT, 31), 14);
    EXPECT_EQ(screen_edit_attr, 31);
    EXPECT_EQ(WindowTable[w].edit_attr, 112);
}

TEST_F(ColoursTest, WindowsTakeTheirAttributesFromTheSchemeTableAtCreation) {
    screen_open(1);
    std::int16_t first = win_create(0, 0, 5, 20, nullptr, WIN_SHOWN, 0, 0, -1, ' ');
    // With -1 as the scheme the row is chosen by the handle, so the border expected below holds
    // only if this window got handle 1.
    ASSERT_EQ(first, 1);
    EXPECT_EQ(WindowTable[first].border_attr, 0x0E);  // handle 1 takes scheme 1

    colours_to_mono();  // later table changes do not reach existing windows
    EXPECT_EQ(WindowTable[first].border_attr, 0x0E);
    // Scheme 3 is asked for by number, so the handle plays no part. Its row has been rewritten by
    // now: the border was 0x1F and is 0x0F, and the edit attribute went from 0x1E to 0x70.
    std::int16_t second = win_create(0, 30, 5, 50, nullptr, WIN_SHOWN, 0, 0, 3, ' ');
    const WindowRecord& w = WindowTable[second];
    EXPECT_EQ(w.border_attr, 0x0F);
    EXPECT_EQ(w.fill_attr, 0x07);
    EXPECT_EQ(w.text_attr, 0x07);
    EXPECT_EQ(w.field_attr, 0x01);
    EXPECT_EQ(w.edit_attr, 0x70);
    EXPECT_EQ(w.title_attr, 0x0F);
}

}  // namespace
}  // namespace quorin::test
