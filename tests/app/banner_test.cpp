// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <quorin/app/banner.h>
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

// Checks the banner by drawing it and reading cells back from the screen, then checks the timed
// wait against a clock the test moves itself. The first three tests go through show_banner and
// compare characters and attributes at fixed positions. The last one draws nothing: it installs a
// wait callback that either advances the clock or types keys, and measures how long
// wait_seconds_or_key took. The screen, clock and input are global state, so the tests that loop
// over cases call reset_everything at the start of each pass.
class BannerTest : public test::UiTest {
protected:
    // The banner as the editor shows it: frame drawn, screen mode for good, window shown.
    void show_banner(AttributeSet attributes) {
        screen_open(1);
        win_clear();
        frame_setup(attributes);
        straight_to_screen = 1;
        std::int16_t w = editor_window_create();
        ASSERT_GT(w, 0);
        banner_draw(w);
        // For a window still hidden, win_select only makes it current. win_show then composes it
        // and finishes with cursor_update(current_window), so w has to be current by that point.
        win_select(w);
        win_show(w);
    }
};

// Letter n fills rows 4 to 10 and columns 18 + 8n to 24 + 8n, with one blank column after it; the
// last letter, n = 5, ends at column 64.
constexpr int LOGO_TOP = 4, LOGO_LEFT = 18;

TEST_F(BannerTest, LogoLettersStandInTheirCellsInTheirColours) {
    for (AttributeSet attributes : {AttributeSet::COLOUR, AttributeSet::MONOCHROME}) {
        const bool in_colour = attributes == AttributeSet::COLOUR;
        SCOPED_TRACE(in_colour ? "colour set" : "monochrome set");
        test::reset_everything();
        show_banner(attributes);
        const std::uint8_t colour[6] = {10, 11, 12, 13, 14, 15};
        for (int letter = 0; letter < 6; ++letter) {
            int blocks = 0;
            for (int row = LOGO_TOP; row < LOGO_TOP + 7; ++row)
                for (int col = LOGO_LEFT + 8 * letter; col < LOGO_LEFT + 8 * letter + 7; ++col) {
                    Cell cell = screen_cell(row, col);
                    if (cell.ch == ' ') continue;
                    ASSERT_EQ(cell.ch, 219) << row << "," << col;
                    EXPECT_EQ(cell.attr, in_colour ? colour[letter] : 15) << row << "," << col;
                    ++blocks;
                }
            // Blank cells are skipped above, so without this minimum a missing letter would pass.
            EXPECT_GE(blocks, 15) << "letter " << letter;
        }
        // Between and around the letters the banner stays blank.
        for (int row = LOGO_TOP; row < LOGO_TOP + 7; ++row) {
            EXPECT_EQ(screen_text(row, 1, LOGO_LEFT - 1), std::string(LOGO_LEFT - 1, ' '));
            for (int gap = 0; gap < 6; ++gap) EXPECT_EQ(screen_cell(row, LOGO_LEFT + 8 * gap + 7).ch, ' ');
            // Column 65 is the gap after the last letter, so the blank rest runs from 66 to 78.
            EXPECT_EQ(screen_text(row, 66, 13), std::string(13, ' '));
        }
    }
}

TEST_F(BannerTest, LogoSpellsSixDifferentLetters) {
    show_banner(AttributeSet::COLOUR);
    std::vector<std::string> shapes;
    for (int letter = 0; letter < 6; ++letter) {
        // The seven rows are joined into one 49-character string, so two letters differ as soon as
        // one cell does.
        std::string shape;
        for (int row = LOGO_TOP; row < LOGO_TOP + 7; ++row) shape += screen_text(row, LOGO_LEFT + 8 * letter, 7);
        shapes.push_back(shape);
    }
    for (int a = 0; a < 6; ++a)
        for (int b = a + 1; b < 6; ++b) EXPECT_NE(shapes[std::size_t(a)], shapes[std::size_t(b)]) << a << " " << b;
}

TEST_F(BannerTest, NoticeStandsBelowTheLogoInTheDefaultText) {
    show_banner(AttributeSet::COLOUR);
    for (int line = 0; line < BANNER_NOTICE_LINES; ++line) {
        SCOPED_TRACE(line);
        std::string text = banner_notice[line];
        EXPECT_LE(text.size(), 73u);
        EXPECT_EQ(screen_text(12 + line, 2, int(text.size())), text);
        // Text starts at column 2 and the blanks must reach column 78, 77 cells in all: a
        // 73-character line leaves four, columns 75 to 78.
        EXPECT_EQ(screen_text(12 + line, 2 + int(text.size()), 77 - int(text.size())),
                  std::string(std::size_t(77 - int(text.size())), ' '));
        if (line != 3) {
            EXPECT_EQ(screen_cell(12 + line, 5).attr, 10);
        }
    }
    EXPECT_EQ(std::string(banner_notice[3]), " ");
    EXPECT_EQ(screen_text(11, 1, 78), std::string(78, ' '));
    EXPECT_NE(std::string(banner_notice[1]).find("PCBoard"), std::string::npos);
}

// The settable clock moves by `step` microseconds each time the program finds no key; keys
// are typed when the clock reaches `type_at` (seconds after the start of the wait).
struct WaitCase {
    const char* name;
    std::vector<KeyCode> keys;
    double type_at;
    double min_elapsed, max_elapsed;
};

TEST_F(BannerTest, WaitEndsAfterTwentySecondsOrAtAKeySwallowingEveryKey) {
    const WaitCase cases[] = {
        {"no key", {}, 0, 19.0, 20.0},
        {"a character", {'x'}, 3.0, 3.0, 3.1},
        {"an arrow key, both bytes", {KC_LEFT}, 5.0, 5.0, 5.1},
        {"keys typed ahead", {'a', KC_F1, 'b', KC_ENTER}, 0.0, 0.0, 0.1},
    };
    for (const WaitCase& c : cases) {
        SCOPED_TRACE(c.name);
        test::reset_everything();
        // Starting at half a second, the twentieth change of the whole second comes after 19.5
        // seconds, inside the 19 to 20 allowed for the case without keys.
        pc_clock_set(1767268800, 50);  // half a second into the start second
        const std::int64_t start = pc.clock.microseconds;
        int idle_calls = 0;
        // A lambda without captures can reach a static but not the local idle_calls; the pointer
        // is set again in each pass because idle_calls is a new variable each time.
        static int* idle_counter = nullptr;
        idle_counter = &idle_calls;
        key_set_idle_hook([] { ++*idle_counter; });
        bool typed = c.keys.empty();
        headless_on_wait = [&] {
            if (!typed && double(pc.clock.microseconds - start) / 1e6 >= c.type_at) {
                // All keys of a case arrive in one call, and the clock stands still in that call,
                // so the measured time starts from type_at exactly.
                pc_type(c.keys);
                typed = true;
                return;
            }
            // Steps of 10 milliseconds: a key due at 3.0 seconds is typed after 300 of them.
            pc_clock_advance(10000);
        };
        wait_seconds_or_key(20);
        double elapsed = double(pc.clock.microseconds - start) / 1e6;
        EXPECT_GE(elapsed, c.min_elapsed);
        EXPECT_LE(elapsed, c.max_elapsed);
        EXPECT_TRUE(pc.input.empty()) << "every waiting byte is swallowed";
        EXPECT_EQ(idle_calls, 0) << "the clock does not run during the banner";
        // The callback holds references to locals of this pass, so it must be removed before they
        // go out of scope.
        headless_on_wait = nullptr;
    }
}

}  // namespace
}  // namespace quorin
