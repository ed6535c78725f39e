// SPDX-License-Identifier: MIT
// The hit test on a small stack: the parts of a bordered window, a window without border, the
// buffer cell under a scrolled view, and windows that are hidden or covered.
#include <gtest/gtest.h>

#include <quorin/window/hit.h>
#include "window/window_fixture.h"
#include "window/window_model.h"

namespace quorin::test {
namespace {

class HitTest : public WindowTest {};

TEST_F(HitTest, TheTopmostDisplayedWindowAndItsPartAnswer) {
    // Window 1: rows 2-8, columns 10-40, bordered, a buffer larger than its inside, scrolled.
    const std::int16_t low = win_create(2, 10, 8, 40, "Low", WIN_BORDER | WIN_SHOWN, 20, 60, 1, ' ');
    // Window 2 without border over its right part; window 3 displayed once, then hidden.
    const std::int16_t high = win_create(5, 30, 12, 50, nullptr, WIN_SHOWN, 0, 0, 2, ' ');
    const std::int16_t hidden = win_create(0, 0, 24, 79, nullptr, WIN_SHOWN | WIN_BORDER, 0, 0, 3, ' ');
    ASSERT_EQ(low, 1);
    ASSERT_EQ(high, 2);
    ASSERT_EQ(hidden, 3);
    win_hide(hidden);
    WindowTable[low].view_row = 4;
    WindowTable[low].view_col = 7;
    win_compose(low);
    struct Case {
        int row, col;
        const char* found;
    };
    const Case cases[] = {
        {2, 10, "1 corner"},  {2, 25, "1 title"},        {2, 40, "1 corner"},
        {5, 10, "1 border"},  {8, 20, "1 border"},       {8, 10, "1 corner"},
        {3, 11, "1 interior 4,7"}, {7, 29, "1 interior 8,25"},
        {5, 30, "2 interior 0,0"}, {8, 40, "2 interior 3,10"}, {12, 50, "2 interior 7,20"},
        {1, 10, "0 none"},    {13, 40, "0 none"},        {24, 79, "0 none"},
        {-1, 5, "0 none"},    {3, 80, "0 none"},         {25, 0, "0 none"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.row) + "," + std::to_string(c.col));
        EXPECT_EQ(Model::hit_text(win_hit(std::int16_t(c.row), std::int16_t(c.col))), c.found);
    }
    struct Grip {
        std::int16_t w, row, col;
        WinGrip grip;
    };
    const Grip grips[] = {
        {low, 2, 11, WIN_GRIP_MOVE}, {low, 2, 39, WIN_GRIP_MOVE},  // the title row, end to end
        {low, 8, 40, WIN_GRIP_SIZE},
        {low, 2, 10, WIN_GRIP_NONE}, {low, 2, 40, WIN_GRIP_NONE}, {low, 8, 10, WIN_GRIP_NONE},
        {low, 8, 39, WIN_GRIP_NONE}, {low, 5, 40, WIN_GRIP_NONE}, {low, 3, 11, WIN_GRIP_NONE},
        {low, 1, 20, WIN_GRIP_NONE}, {low, 2, 41, WIN_GRIP_NONE},  // outside it
        {high, 5, 40, WIN_GRIP_NONE}, {high, 12, 50, WIN_GRIP_NONE},  // no border to take
    };
    for (const Grip& g : grips) {
        SCOPED_TRACE(std::to_string(g.w) + ": " + std::to_string(g.row) + "," + std::to_string(g.col));
        EXPECT_EQ(win_grip(g.w, g.row, g.col), g.grip);
    }
}

}  // namespace
}  // namespace quorin::test
