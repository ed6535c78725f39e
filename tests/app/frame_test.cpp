// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <ctime>
#include <string>

#include <quorin/app/frame.h>
#include <quorin/console/colours.h>
#include <quorin/console/keyboard.h>
#include <quorin/console/pc.h>
#include <quorin/console/screen.h>
#include <quorin/output/cursor.h>
#include "support/fixture.h"
#include <quorin/window/table.h>

namespace quorin {
namespace {

using test::screen_cell;
using test::screen_text;

// The fields of std::tm count years from 1900 and months from 0, so March 1988 goes in as 88 and
// 2. timegm reads them as UTC, which keeps the result independent of the time zone of the machine
// running the tests.
std::int64_t utc_seconds(int year, int month, int day, int hour, int minute, int second) {
    std::tm parts{};
    parts.tm_year = year - 1900;
    parts.tm_mon = month - 1;
    parts.tm_mday = day;
    parts.tm_hour = hour;
    parts.tm_min = minute;
    parts.tm_sec = second;
    return timegm(&parts);
}

// Opening the screen is left to each test instead of a SetUp, because the clock or the adapter has
// to be chosen first: frame_setup draws the time and picks the attributes from what it finds.
class FrameTest : public test::UiTest {
protected:
    // The editor's first steps: the layer started over the screen, the screen cleared.
    void open_screen() {
        screen_open(1);
        win_clear();
    }
};

TEST_F(FrameTest, TimeAndDateTextsHaveLeadingZeros) {
    struct Case {
        int year, month, day, hour, minute, second, hundredths;
        const char* time;
        const char* date;
    };
    const Case cases[] = {
        {1988, 3, 7, 9, 5, 7, 3, "09:05:07.03", "03/07/88"},
        {2005, 12, 31, 23, 59, 59, 99, "23:59:59.99", "12/31/05"},
        {2000, 1, 1, 0, 0, 0, 0, "00:00:00.00", "01/01/00"},
        {2026, 10, 10, 10, 10, 10, 10, "10:10:10.10", "10/10/26"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.time);
        pc_clock_set(utc_seconds(c.year, c.month, c.day, c.hour, c.minute, c.second), c.hundredths);
        // Both arrays fit exactly: 11 characters of "09:05:07.03" and 8 of "03/07/88", each plus
        // the terminating zero. The x filling makes any position left unwritten show up in the
        // comparison.
        char time[12] = "xxxxxxxxxxx";
        char date[9] = "xxxxxxxx";
        time_text(time);
        date_text(date);
        EXPECT_STREQ(time, c.time);
        EXPECT_STREQ(date, c.date);
    }
}

TEST_F(FrameTest, AttributeSetFollowsAdapterAndArguments) {
    struct Case {
        const char* name;
        std::uint16_t equipment;
        AttributeSet asked;
        bool mono;
    };
    // Monochrome is expected when either side calls for it: the second case gets it from the
    // argument on a colour adapter, the fourth from the adapter although colour was asked.
    const Case cases[] = {
        {"EGA colour, colour asked", EQUIPMENT_VIDEO_EGA, AttributeSet::COLOUR, false},
        {"EGA colour, monochrome asked", EQUIPMENT_VIDEO_EGA, AttributeSet::MONOCHROME, true},
        {"CGA, colour asked", EQUIPMENT_VIDEO_CGA80, AttributeSet::COLOUR, false},
        {"monochrome adapter, colour asked", EQUIPMENT_VIDEO_MONO, AttributeSet::COLOUR, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The order matters: the reset drops what the previous case left behind, and the equipment
        // word must be in place before the screen is opened and the frame set up.
        test::reset_everything();
        pc.equipment_word = c.equipment;
        open_screen();
        frame_setup(c.asked);
        frame_title_draw();
        frame_status_draw();

        EXPECT_EQ(frame_monochrome(), c.mono);
        // An attribute is background * 16 + foreground, so 31 is 1 * 16 + 15 (white on blue) and
        // 112 is 7 * 16 + 0 (black on light grey).
        EXPECT_EQ(screen_text_attr, c.mono ? 7 : 10);
        EXPECT_EQ(screen_field_attr, c.mono ? 1 : 63);
        EXPECT_EQ(screen_edit_attr, c.mono ? 112 : 31);
        std::uint8_t box = c.mono ? 15 : 14, dim = c.mono ? 7 : 6, hint = c.mono ? 15 : 10,
                     key = c.mono ? 15 : 12;
        for (int row : {0, 2, 22, 24})
            for (int col : {0, 40, 79}) EXPECT_EQ(screen_cell(row, col).attr, box) << row << "," << col;
        // Code page 437 line characters: 218 is the upper left corner, 217 the lower right corner
        // and 179 the vertical side.
        EXPECT_EQ(screen_cell(0, 0).ch, 218);
        EXPECT_EQ(screen_cell(24, 79).ch, 217);
        EXPECT_EQ(screen_cell(23, 0).ch, 179);
        EXPECT_EQ(screen_cell(1, 3).attr, dim);    // date
        EXPECT_EQ(screen_cell(1, 69).attr, dim);   // clock
        EXPECT_EQ(screen_text(1, 16, 28), "QUORIN Configuration Ver 3.1");
        // The title's 28 characters fill columns 16 to 43, so these two checks cover its first and
        // last cell.
        EXPECT_EQ(screen_cell(1, 16).attr, 15);
        EXPECT_EQ(screen_cell(1, 43).attr, 15);
        EXPECT_EQ(screen_text(23, 44, 33), "[PGDN] = Next Page  [ESC] To Exit");
        // The hint starts at column 44 with '[', so the letters PGDN are columns 45 to 48 and the
        // E of ESC is 65. Brackets and words keep the hint colour; only the colour cases can tell
        // the two apart, as both are 15 in monochrome.
        EXPECT_EQ(screen_cell(23, 44).attr, hint);
        EXPECT_EQ(screen_cell(23, 45).attr, key);
        EXPECT_EQ(screen_cell(23, 48).attr, key);
        EXPECT_EQ(screen_cell(23, 61).attr, hint);
        EXPECT_EQ(screen_cell(23, 65).attr, key);
        EXPECT_EQ(screen_cell(23, 76).attr, hint);
    }
}

TEST_F(FrameTest, SetupShowsDateAndTimeAndInstallsTheClock) {
    pc_clock_set(utc_seconds(2026, 7, 4, 8, 3, 9), 50);
    open_screen();
    frame_setup(AttributeSet::COLOUR);
    EXPECT_EQ(screen_text(1, 3, 8), "07/04/26");
    EXPECT_EQ(screen_text(1, 69, 8), "08:03:09");
    // A full "08:03:09.50" from column 69 would put ".5" in columns 77 and 78.
    EXPECT_EQ(screen_text(1, 77, 2), "  ") << "the hundredths are never shown";
    EXPECT_EQ(idle_hook, &clock_idle_hook);
    EXPECT_EQ(idle_pace_ms, 1000) << "the clock's seconds need no more than one turn each";
}

TEST_F(FrameTest, ClockRedrawsOncePerSecondAndGivesTheCursorBack) {
    pc_clock_set(utc_seconds(2026, 12, 31, 23, 59, 58), 0);
    open_screen();
    frame_setup(AttributeSet::COLOUR);
    clock_idle_hook();  // the first call always draws
    cursor_set(14, 17);

    // A mark over the clock shows whether the hook drew: within the same second it must not.
    write_at_attr(1, 69, "########", 7);
    cursor_set(14, 17);
    // The step is in microseconds: 58.00 becomes 58.99, still the second already drawn.
    pc_clock_advance(990000);
    clock_idle_hook();
    EXPECT_EQ(screen_text(1, 69, 8), "########");

    pc_clock_advance(10000);  // 23:59:59.00
    clock_idle_hook();
    EXPECT_EQ(screen_text(1, 69, 8), "23:59:59");
    // The mark was written with 7, so a 6 here shows that the hook wrote the attribute as well as
    // the digits.
    EXPECT_EQ(screen_cell(1, 69).attr, 6);
    // The position is kept twice, in the machine's cursor and in the output layer's own row and
    // column, and both must come back.
    EXPECT_EQ(pc.cursor_row, 14);
    EXPECT_EQ(pc.cursor_col, 17);
    EXPECT_EQ(screen_cur_row, 14);
    EXPECT_EQ(screen_cur_col, 17);

    pc_clock_advance(1000000);  // past midnight: the date stays that of the start
    clock_idle_hook();
    EXPECT_EQ(screen_text(1, 69, 8), "00:00:00");
    EXPECT_EQ(screen_text(1, 3, 8), "12/31/26");
}

TEST_F(FrameTest, ClockDrawsOnTheScreenEvenInWindowMode) {
    open_screen();
    frame_setup(AttributeSet::COLOUR);
    std::int16_t w = editor_window_create();
    ASSERT_GT(w, 0);
    win_show(w);
    win_select(w);
    // Without this precondition the check after the hook would prove nothing, since the mode has
    // to be off beforehand to be given back.
    ASSERT_EQ(straight_to_screen, 0);
    // A full second must pass, because the hook leaves the screen alone within a second it has
    // drawn.
    pc_clock_advance(1000000);
    clock_idle_hook();
    EXPECT_EQ(straight_to_screen, 0) << "the hook gives the output mode back";
    char now[12];
    time_text(now);
    // This test sets no clock time, so the expected text is taken from time_text, cut to 8
    // characters to drop the hundredths.
    EXPECT_EQ(screen_text(1, 69, 8), std::string(now, 8));
}

}  // namespace
}  // namespace quorin
