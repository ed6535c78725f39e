// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <quorin/console/pc.h>
#include <quorin/console/speaker.h>
#include "support/fixture.h"

namespace quorin::test {
namespace {

using SpeakerTest = UiTest;

// Records what the speaker asks of the presenter, with the speaker port at that moment.
class RecordingPresenter : public Presenter {
public:
    std::vector<std::string> events;
    void poll_input(bool) override {}
    void wait_input() override {}
    // Returns at once and notes the length in tone units, so a sleep of 5 units with the port at
    // 0x4F becomes "sleep 5 on".
    void sleep(long microseconds) override {
        events.push_back("sleep " + std::to_string(microseconds / TONE_UNIT_MICROSECONDS) +
                         (pc.speaker_port == 0x4F ? " on" : " off"));
    }
    void ring_bell() override { events.push_back("bell"); }
    void leave() override {}
};

// The port accesses of one note, in order: the divisor goes out low byte first, the speaker port
// is read, switched on, and given back the value that was read. The last member tells writes from
// reads.
std::vector<PortAccess> note_traffic(std::uint8_t low, std::uint8_t high, std::uint8_t kept) {
    return {{PORT_TIMER_CONTROL, 0xB6, true}, {PORT_TIMER_CHANNEL2, low, true},
            {PORT_TIMER_CHANNEL2, high, true}, {PORT_SPEAKER, kept, false},
            {PORT_SPEAKER, 0x4F, true},        {PORT_SPEAKER, kept, true}};
}

TEST_F(SpeakerTest, BeepPlaysFourNotesAndLeavesTheSpeakerPortAsItWas) {
    // None of these equals 0x4F, so a port left switched on would show in each case.
    for (std::uint8_t before : {std::uint8_t(0x00), std::uint8_t(0x4C), std::uint8_t(0xFC)}) {
        SCOPED_TRACE(int(before));
        pc.port_log.clear();
        pc.speaker_port = before;
        beep();
        std::vector<PortAccess> expected;
        for (int i = 0; i < 2; ++i) {
            // 8 * 256 + 222 = 2270 is the divisor for 524, and 11 * 256 + 219 = 3035 in the next
            // line the one for 392. The pair is played twice.
            for (const PortAccess& a : note_traffic(222, 8, before)) expected.push_back(a);
            for (const PortAccess& a : note_traffic(219, 11, before)) expected.push_back(a);
        }
        EXPECT_EQ(pc.port_log, expected);
        EXPECT_EQ(pc.speaker_port, before);
    }
}

TEST_F(SpeakerTest, EachNoteSoundsForItsUnitsAndTheBellRingsOncePerBeep) {
    RecordingPresenter presenter;
    pc.presenter = &presenter;
    beep();
    beep();
    pc.presenter = nullptr;
    const std::vector<std::string> one_beep = {"bell", "sleep 5 on", "sleep 3 on", "sleep 5 on",
                                               "sleep 3 on"};
    std::vector<std::string> expected = one_beep;
    // The second beep follows at once and must ring again, so the count of notes starts over after
    // each four.
    expected.insert(expected.end(), one_beep.begin(), one_beep.end());
    EXPECT_EQ(presenter.events, expected);
    // One beep is 5 + 3 + 5 + 3 = 16 units. The virtual PC adds them up even though this presenter
    // does not really sleep.
    EXPECT_EQ(pc.slept_microseconds, 2 * 16 * TONE_UNIT_MICROSECONDS);
}

TEST_F(SpeakerTest, ToneDivisorIsTheClockConstantOverTheFrequency) {
    struct Case {
        std::int16_t frequency;
        int divisor;
    };
    // All five fit 1190000 divided by the frequency with the fraction dropped. 19 is the lowest
    // that fits the two latch bytes, since 18 would give 66111, above 65535; 32767 is the largest
    // std::int16_t.
    const Case cases[] = {{524, 2270}, {392, 3035}, {1000, 1190}, {19, 62631}, {32767, 36}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frequency);
        tone(c.frequency, 1);
        EXPECT_EQ(pc.timer_latch[0], c.divisor % 256);
        EXPECT_EQ(pc.timer_latch[1], c.divisor / 256);
    }
}

TEST_F(SpeakerTest, ToneWithoutAFrequencyIsASilentRestOfItsLength) {
    for (std::int16_t frequency : {std::int16_t(0), std::int16_t(-440)}) {
        SCOPED_TRACE(frequency);
        pc.port_log.clear();
        // The total keeps growing across calls, so it is cleared for each frequency.
        pc.slept_microseconds = 0;
        tone(frequency, 4);
        // A rest touches neither timer nor speaker; only the time passes.
        EXPECT_TRUE(pc.port_log.empty());
        EXPECT_EQ(pc.slept_microseconds, 4 * TONE_UNIT_MICROSECONDS);
    }
}

}  // namespace
}  // namespace quorin::test
