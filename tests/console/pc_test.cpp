// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <ctime>

#include <quorin/console/pc.h>
#include "support/fixture.h"

namespace quorin::test {
namespace {

using PcTest = UiTest;

// Stands in for a presenter and counts two of its calls. Its sleep returns at once, so a test of
// timed code finishes without real delays.
class CountingPresenter : public Presenter {
public:
    int bells = 0;
    int polls = 0;
    void poll_input(bool) override { ++polls; }
    void wait_input() override {}
    void sleep(long) override {}
    void ring_bell() override { ++bells; }
    void leave() override {}
};

TEST_F(PcTest, StartsWithABlankGreyScreenAndAColourAdapter) {
    for (const Cell& cell : pc.video) ASSERT_EQ(cell, (Cell{' ', 0x07}));
    EXPECT_EQ(pc.equipment_word & EQUIPMENT_VIDEO_MASK, EQUIPMENT_VIDEO_EGA);
    EXPECT_EQ(pc.ega_info & 1, 1);
}

TEST_F(PcTest, ExtendedKeysArriveAsZeroThenTheScanCode) {
    // Key codes from 256 up take two reads: 316 comes back as 0 and then 60, so these three keys
    // give four reads.
    pc_type({'a', 316, 13});
    EXPECT_TRUE(dos_key_waiting());
    EXPECT_EQ(dos_read_key(), 'a');
    EXPECT_EQ(dos_read_key(), 0);
    EXPECT_EQ(dos_read_key(), 316 - 256);
    EXPECT_EQ(dos_read_discard(), 13);
    EXPECT_FALSE(dos_key_waiting());
}

TEST_F(PcTest, HeadlessWaitHookRunsWhenNoKeyIsWaitingAndAnExhaustedScriptThrows) {
    int waits = 0;
    // Each look at the empty keyboard runs this hook once. The first two looks answer no; the
    // third types 'x' before it answers, so the loop below counts 2, not 3.
    headless_on_wait = [&waits] {
        if (++waits == 3) pc_type({'x'});
    };
    int answers = 0;
    while (!dos_key_waiting()) ++answers;
    EXPECT_EQ(answers, 2);
    EXPECT_EQ(dos_read_key(), 'x');

    headless_on_wait = nullptr;
    EXPECT_THROW(dos_read_key(), HeadlessStarved);
}

TEST_F(PcTest, SettableClockGivesDateTimeAndSeconds) {
    pc_clock_set(573782707, 3);  // 8 March 1988 00:05:07.03 UTC
    int hour, minute, second, hundredths, year, month, day;
    dos_get_time(hour, minute, second, hundredths);
    dos_get_date(year, month, day);
    EXPECT_EQ(hour, 0);
    EXPECT_EQ(minute, 5);
    EXPECT_EQ(second, 7);
    EXPECT_EQ(hundredths, 3);
    EXPECT_EQ(year, 1988);
    EXPECT_EQ(month, 3);
    EXPECT_EQ(day, 8);
    EXPECT_EQ(clock_seconds(), 573782707);
    // The argument is in microseconds, so this is exactly one second. The 3 hundredths set above
    // stay in the clock and are the 30000 microseconds in the last check.
    pc_clock_advance(1000000);
    EXPECT_EQ(clock_seconds(), 573782708);
    EXPECT_EQ(pc_clock_microseconds(), 573782708LL * 1000000 + 30000);
}

// The real clock is the system's wall clock, the one the idle turns of a terminal are timed by.
TEST_F(PcTest, RealClockIsTheSystemClock) {
    pc.clock.real = true;
    const std::int64_t before = std::int64_t(std::time(nullptr));
    // Whole seconds, so that the reading can be held between two calls of time().
    const std::int64_t now = pc_clock_microseconds() / 1000000;
    EXPECT_GE(now, before);
    EXPECT_LE(now, std::int64_t(std::time(nullptr)) + 1);  // time() may lag by a tick
}

TEST_F(PcTest, CrtStatusBitChangesOnEveryRead) {
    // A loop that waits for this bit to change ends only because successive reads differ; with a
    // constant bit it would spin forever.
    std::uint8_t first = port_in(PORT_CRT_STATUS_COLOUR) & 1;
    std::uint8_t second = port_in(PORT_CRT_STATUS_COLOUR) & 1;
    EXPECT_NE(first, second);
}

TEST_F(PcTest, SpeakerRingsTheBellOncePerFigure) {
    CountingPresenter presenter;
    pc.presenter = &presenter;
    auto note = [](long units) {
        port_out(PORT_SPEAKER, 0x4F);
        pc_sleep(units * TONE_UNIT_MICROSECONDS);
        port_out(PORT_SPEAKER, 0x00);
    };
    // Eight notes in two figures of four: the port is switched on eight times, yet only two bells
    // are expected.
    for (int figure = 0; figure < 2; ++figure)
        for (long units : {5, 3, 5, 3}) note(units);
    EXPECT_EQ(presenter.bells, 2);
    // The presenter is a local of this test, so pc must let go of its address before it is
    // destroyed.
    pc.presenter = nullptr;
}

TEST_F(PcTest, ScrollsAreClippedToTheScreen) {
    pc.video[0] = Cell{'a', 7};
    pc.video[80] = Cell{'b', 7};
    // Rows -3 to 1 and columns -3 to 200 are clipped to rows 0 and 1 at full width: 'b' moves up
    // from row 1, which is refilled with blanks in 0x1F.
    bios_scroll_up(1, 0x1F, -3, -3, 1, 200);
    EXPECT_EQ(screen_cell(0, 0).ch, 'b');
    EXPECT_EQ(screen_cell(1, 0), (Cell{' ', 0x1F}));
    bios_scroll_down(0, 0x20, 5, 10, 4, 20);  // bottom above top: nothing
    EXPECT_EQ(screen_cell(5, 10), (Cell{' ', 0x07}));
}

}  // namespace
}  // namespace quorin::test
