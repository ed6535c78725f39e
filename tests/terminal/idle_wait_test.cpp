// SPDX-License-Identifier: MIT
#include <quorin/console/terminal/idle_wait.h>

#include <gtest/gtest.h>

#include <vector>

namespace quorin {
namespace {

constexpr std::int64_t SECOND = 1000000;
// 1 January 2026 12:00:00 UTC, in microseconds.
constexpr std::int64_t NOON = std::int64_t(1767268800) * SECOND;

TEST(IdleWait, LastsUntilTheNextMultipleOfThePace) {
    struct Case {
        std::int64_t into;  // microseconds after a whole second
        std::int32_t pace_ms;
        int wait_ms;
    } cases[] = {
        {0, 1000, 1000},          // woken on the second: a whole second more
        {1, 1000, 1000},          // rounded up, so the wait never ends before the second
        {370000, 1000, 630},
        {999000, 1000, 1},
        {999999, 1000, 1},
        {370000, 100, 30},        // the default pace also meets every whole second
        {950000, 100, 50},
        {0, 100, 100},
        {250000, 60000, 59750},   // a minute's pace: at the next whole minute
        {370000, 0, -1},          // no pace: only input ends the wait
        {370000, -5, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "into " << c.into << " us, pace " << c.pace_ms);
        EXPECT_EQ(idle_wait_ms(NOON + c.into, c.pace_ms), c.wait_ms);
    }
}

// A fake clock runs an idle period: each wait lasts as long as idle_wait_ms says, plus the
// lateness of a real wake-up; the times of the wake-ups are returned.
std::vector<std::int64_t> idle_period(std::int64_t start, std::int64_t length, std::int32_t pace_ms,
                                      std::int64_t lateness_us) {
    std::vector<std::int64_t> wakeups;
    for (std::int64_t now = start;;) {
        now += std::int64_t(idle_wait_ms(now, pace_ms)) * 1000 + lateness_us;
        if (now > start + length) return wakeups;
        wakeups.push_back(now);
    }
}

TEST(IdleWait, AnIdlePeriodWakesOncePerPaceOnTheMultiples) {
    struct Case {
        std::int32_t pace_ms;
        std::int64_t lateness_us;
        std::size_t wakeups;  // over 30 s, started 0.37 s into a second
    } cases[] = {
        {1000, 0, 30},
        {1000, 800, 30},  // a late wake-up does not add a short wait after it
        {100, 0, 300},
        {100, 800, 300},
        {250, 0, 120},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "pace " << c.pace_ms << " ms, late by " << c.lateness_us << " us");
        std::vector<std::int64_t> wakeups = idle_period(NOON + 370000, 30 * SECOND, c.pace_ms, c.lateness_us);
        EXPECT_EQ(wakeups.size(), c.wakeups);
        // Rounding the wait up to whole milliseconds puts each wake-up within 1 ms after its
        // multiple, plus the lateness; the lateness never accumulates.
        for (std::int64_t at : wakeups) {
            std::int64_t after_multiple = at % (std::int64_t(c.pace_ms) * 1000);
            EXPECT_GE(after_multiple, c.lateness_us) << "woke at " << at;
            EXPECT_LT(after_multiple, c.lateness_us + 1000) << "woke at " << at;
        }
    }
}

// The editor's clock shows whole seconds: with a pace of one second it gets a turn as each
// second begins (within its first millisecond), and with the default pace too, so no second
// is ever skipped or shown late.
TEST(IdleWait, EveryWholeSecondOfAnIdlePeriodHasAWakeUpAsItBegins) {
    for (std::int32_t pace : {1000, 100}) {
        SCOPED_TRACE(pace);
        std::vector<std::int64_t> seconds_begun;
        for (std::int64_t at : idle_period(NOON + 999500, 5 * SECOND, pace, 0))
            if (at % SECOND < 1000) seconds_begun.push_back(at / SECOND - NOON / SECOND);
        EXPECT_EQ(seconds_begun, (std::vector<std::int64_t>{1, 2, 3, 4, 5}));
    }
}

}  // namespace
}  // namespace quorin
