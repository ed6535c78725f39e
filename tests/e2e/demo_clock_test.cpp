// Screen 9 of quorin-demo: a clock kept by the idle hook, and the beep.
#include <regex>
#include <string>

#include "e2e/demo_e2e.h"

namespace quorin::test {
namespace {

constexpr int CLOCK_ROW = 7, CALLS_ROW = 9, BEEPS_ROW = 13, TEXT_COL = 14;

TEST_F(DemoE2E, ClockTicksWhileTheProgramWaitsForAKey) {
    open_screen(9, "Idle clock and beep");
    const std::regex clock(R"(The time is (\d\d:\d\d:\d\d) on \d{4}-\d\d-\d\d)");
    std::smatch first;
    std::string row;
    ASSERT_TRUE(run->wait_for([&] {
        row = text(CLOCK_ROW, TEXT_COL, 34);
        return std::regex_match(row, first, clock);
    }, DEMO_WAIT_MS)) << run->screen_text();
    const std::string started = first[1];
    // No key is pressed: only the idle hook can move the clock on.
    ASSERT_TRUE(run->wait_for([&] {
        std::smatch now;
        row = text(CLOCK_ROW, TEXT_COL, 34);
        return std::regex_match(row, now, clock) && now[1] != started;
    }, 3000)) << run->screen_text();
    EXPECT_TRUE(run->wait_for_text("The idle hook ran", DEMO_WAIT_MS, CALLS_ROW)) << run->screen_text();
    leave_screen_and_program();
}

TEST_F(DemoE2E, BeepRingsTheBellOncePerFigure) {
    open_screen(9, "Idle clock and beep");
    ASSERT_TRUE(run->wait_for_text("Beeps: 0", DEMO_WAIT_MS, BEEPS_ROW)) << run->screen_text();
    const int bells = run->bells();
    run->send("b");
    ASSERT_TRUE(run->wait_for_text("Beeps: 1", DEMO_WAIT_MS, BEEPS_ROW)) << run->screen_text();
    run->send("b");
    ASSERT_TRUE(run->wait_for_text("Beeps: 2", DEMO_WAIT_MS, BEEPS_ROW)) << run->screen_text();
    EXPECT_EQ(run->bells(), bells + 2);
    leave_screen_and_program();
}

}  // namespace
}  // namespace quorin::test
