// SPDX-License-Identifier: MIT
// Screen 3 of quorin-demo: the four opening and closing effects on windows of three sizes.
#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "e2e/demo_e2e.h"

namespace quorin::test {
namespace {

constexpr int INFO_ROW = 22;

// Plays the tour and expects every window's title to have been seen while it was held open,
// and the blank background back at the end.
void play_tour_and_expect_every_window(PtyProgram& run, int wait_ms) {
    std::vector<std::string> titles;
    for (const char* name : {"None", "Explode", "Grow", "Slide"})
        for (const char* size : {"16x5", "40x11", "70x19"})
            titles.push_back(std::string(" ") + name + " " + size + " ");
    // Each window is held open for a moment between its effects; note every title seen until
    // the tour is over.
    std::set<std::string> seen;
    run.send_key(13);  // all four, each on three sizes
    ASSERT_TRUE(run.wait_for([&] {
        const std::string screen = run.screen_text();
        for (const std::string& title : titles)
            if (screen.find(title) != std::string::npos) seen.insert(title);
        return run.row_text(INFO_ROW).find("done") != std::string::npos;
    }, wait_ms)) << run.screen_text();
    for (const std::string& title : titles) EXPECT_TRUE(seen.count(title)) << title;
    // Every closing effect ends with what lay under the window: here the blank background.
    for (int row = 1; row <= 19; ++row) EXPECT_EQ(run.text(row, 5, 70), std::string(70, ' ')) << row;
}

TEST_F(DemoE2E, EffectsOpenAndCloseEveryWindowOfTheTour) {
    open_screen(3, "Opening and closing effects");
    ASSERT_TRUE(run->wait_for_text("effect_delay_base  2000   ready", WAIT_MS, INFO_ROW));
    play_tour_and_expect_every_window(*run, 4 * WAIT_MS);
    leave_screen_and_program();
}

// Over a slow line (19200 bit/s) the terminal answers the presenter's status request only once
// it has taken the frame before it. Each window still shows whole during its pause: the frame
// held for the answer goes out as soon as the answer comes, not only after the pause.
TEST_F(DemoE2E, EffectsTourOverASlowLineShowsEveryWindowWhileItIsHeld) {
    open_screen(3, "Opening and closing effects");
    ASSERT_TRUE(run->wait_for_text("effect_delay_base  2000   ready", WAIT_MS, INFO_ROW));
    run->throttle(19200);
    play_tour_and_expect_every_window(*run, 8 * WAIT_MS);
    run->throttle(0);
    leave_screen_and_program();
}

TEST_F(DemoE2E, EffectsDelaySettingIsPutBackWhenTheScreenIsLeft) {
    open_screen(3, "Opening and closing effects");
    run->send("++");
    ASSERT_TRUE(run->wait_for_text("effect_delay_base  4000", WAIT_MS, INFO_ROW));
    run->send_key(27);
    ASSERT_TRUE(run->wait_for_text(DEMO_MENU_TITLE, WAIT_MS)) << run->screen_text();
    open_screen(3, "Opening and closing effects");
    EXPECT_TRUE(run->wait_for_text("effect_delay_base  2000", WAIT_MS, INFO_ROW));
    leave_screen_and_program();
}

// Over a line so slow (9600 bit/s) that the largest window's frame takes it longer than the
// window is held, each window the slide opens still stays whole on the screen for its hold
// before it closes: the hold counts from when the terminal has taken the opened window, rather
// than ending while the frame is on its way and merging with the close. The screen is drawn
// over the slow line too, and its last bytes taken, so that the presenter knows the line's pace.
TEST_F(DemoE2E, SlideOverASlowLineHoldsEachWindowWholeBeforeItCloses) {
    run->throttle(9600);
    open_screen(3, "Opening and closing effects");
    ASSERT_TRUE(run->wait_for_text("effect_delay_base  2000   ready", WAIT_MS, INFO_ROW));
    run->pump(1000);
    struct Window {
        int rows, cols;
        long long whole_since_us = 0, longest_whole_us = 0;
    } windows[] = {{5, 16}, {11, 40}, {19, 70}};
    // Whole: the title on the top border, the corners, and the last row of the pattern.
    auto whole = [&](const Window& w) {
        const int top = 1 + (19 - w.rows) / 2, left = (SCREEN_COLS - w.cols) / 2, bottom = top + w.rows - 1;
        std::string pattern;
        for (int c = 0; c < w.cols - 2; ++c) pattern += "quorin "[c % 7];
        const std::string title = " Slide " + std::to_string(w.cols) + "x" + std::to_string(w.rows) + " ";
        return run->row_text(top).find(title) != std::string::npos &&
               run->text(bottom - 1, left + 1, w.cols - 2) == pattern && run->cell(top, left).glyph != " " &&
               run->cell(bottom, left + w.cols - 1).glyph != " ";
    };
    run->send("4");
    ASSERT_TRUE(run->wait_for([&] {
        const long long now = PtyProgram::clock_us();
        for (Window& w : windows) {
            if (!whole(w)) {
                w.whole_since_us = 0;
            } else if (w.whole_since_us == 0) {
                w.whole_since_us = now;
            } else {
                w.longest_whole_us = std::max(w.longest_whole_us, now - w.whole_since_us);
            }
        }
        return run->row_text(INFO_ROW).find("done") != std::string::npos;
    }, 12 * WAIT_MS)) << run->screen_text();
    run->throttle(0);
    // The demo holds each window 0.6 s; merged with its close, a window stays whole for
    // milliseconds at most.
    for (const Window& w : windows) EXPECT_GE(w.longest_whole_us, 400000) << w.cols << "x" << w.rows;
    leave_screen_and_program();
}

}  // namespace
}  // namespace quorin::test
