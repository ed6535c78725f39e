// SPDX-License-Identifier: MIT
// Screen 9 of quorin-demo: a clock kept by the idle hook, and the beep.
#include <cctype>
#include <string>

#include <quorin/console/terminal/frame_sender.h>
#include "e2e/demo_e2e.h"

namespace quorin::test {
namespace {

constexpr int CLOCK_ROW = 7, CALLS_ROW = 9, BEEPS_ROW = 13, TEXT_COL = 14;

// The HH:MM:SS of a row reading "The time is HH:MM:SS on YYYY-MM-DD", or "" for any other row.
std::string clock_time(const std::string& row) {
    const std::string shape = "The time is 99:99:99 on 9999-99-99";
    if (row.size() != shape.size()) return "";
    for (std::size_t i = 0; i < shape.size(); ++i) {
        bool digit = std::isdigit(static_cast<unsigned char>(row[i]));
        if (shape[i] == '9' ? !digit : row[i] != shape[i]) return "";
    }
    return row.substr(12, 8);
}

TEST_F(DemoE2E, ClockTicksWhileTheProgramWaitsForAKey) {
    open_screen(9, "Idle clock and beep");
    std::string started;
    ASSERT_TRUE(run->wait_for([&] {
        started = clock_time(text(CLOCK_ROW, TEXT_COL, 34));
        return !started.empty();
    }, WAIT_MS)) << run->screen_text();
    // No key is pressed: only the idle hook can move the clock on.
    ASSERT_TRUE(run->wait_for([&] {
        std::string now = clock_time(text(CLOCK_ROW, TEXT_COL, 34));
        return !now.empty() && now != started;
    }, 3000)) << run->screen_text();
    EXPECT_TRUE(run->wait_for_text("The idle hook ran", WAIT_MS, CALLS_ROW)) << run->screen_text();
    leave_screen_and_program();
}

// One bell a figure, and beeps in quick succession (keys typed together) are one bell: a
// terminal has no notes to play, and a run of bells would only stutter.
TEST_F(DemoE2E, BeepRingsTheBellOncePerFigure) {
    open_screen(9, "Idle clock and beep");
    ASSERT_TRUE(run->wait_for_text("Beeps: 0", WAIT_MS, BEEPS_ROW)) << run->screen_text();
    const int bells = run->bells();
    run->send("b");
    ASSERT_TRUE(run->wait_for_text("Beeps: 1", WAIT_MS, BEEPS_ROW)) << run->screen_text();
    run->pump(2 * int(FRAME_BELL_MERGE_MS));
    run->send("bbb");
    ASSERT_TRUE(run->wait_for_text("Beeps: 4", WAIT_MS, BEEPS_ROW)) << run->screen_text();
    run->pump(50);
    EXPECT_EQ(run->bells(), bells + 2);
    leave_screen_and_program();
}

}  // namespace
}  // namespace quorin::test
