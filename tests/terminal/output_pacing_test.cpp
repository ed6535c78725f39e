// SPDX-License-Identifier: MIT
#include <quorin/console/terminal/output_pacing.h>

#include <gtest/gtest.h>

namespace quorin {
namespace {

// Events on a line: frames sent (bytes, with the request or not), answers, and what the pacing
// then allows.
struct Event {
    enum Kind { SEND, ASKED, ANSWER, MAY_SEND, HOLDS } kind;
    long at_ms;
    std::size_t bytes = 0;
};

struct PacingCase {
    const char* name;
    std::vector<Event> events;
    int wait_at_end = -2;  // wait_ms at the last event's time; -2: not checked
};

const std::vector<PacingCase> CASES = {
    {"small frames never wait on a terminal of unknown pace",
     {{Event::SEND, 0, 20}, {Event::MAY_SEND, 0}, {Event::SEND, 0, 20}, {Event::MAY_SEND, 1}}},
    {"a frame with the request holds the next until the answer",
     {{Event::ASKED, 0, 3000}, {Event::HOLDS, 5}, {Event::HOLDS, 200}, {Event::ANSWER, 210}, {Event::MAY_SEND, 210}}},
    {"a terminal that never answered is waited for only briefly",
     {{Event::ASKED, 0, 3000}, {Event::HOLDS, PACING_FIRST_ANSWER_MS - 1}, {Event::MAY_SEND, PACING_FIRST_ANSWER_MS}}},
    {"one that answered at once is waited for as briefly, and its round trip",
     {{Event::ASKED, 0, 100}, {Event::ANSWER, 1}, {Event::ASKED, 10, 3000},
      {Event::HOLDS, 10 + 1 + PACING_FIRST_ANSWER_MS - 1}, {Event::MAY_SEND, 10 + 1 + PACING_FIRST_ANSWER_MS}}},
    {"one over a link of a 600 ms round trip is waited for twice that",
     {{Event::ASKED, 0, 20}, {Event::ANSWER, 600}, {Event::ASKED, 700, 20}, {Event::HOLDS, 700 + 1199},
      {Event::MAY_SEND, 700 + 1200}}},
    {"a lost answer costs at most PACING_LOST_ANSWER_MS more than the round trip",
     {{Event::ASKED, 0, 20}, {Event::ANSWER, 3000}, {Event::ASKED, 3100, 20},
      {Event::HOLDS, 3100 + 3000 + PACING_LOST_ANSWER_MS - 1}, {Event::MAY_SEND, 3100 + 3000 + PACING_LOST_ANSWER_MS}}},
    {"the pace an answer shows holds later frames until the line has carried them",
     // 1000 bytes answered after 1000 ms: one byte a millisecond; two of them may be left.
     {{Event::ASKED, 0, 1000}, {Event::ANSWER, 1000}, {Event::SEND, 1000, 50}, {Event::HOLDS, 1047},
      {Event::MAY_SEND, 1048}}},
    {"frames sent on a busy line add up",
     {{Event::ASKED, 0, 1000}, {Event::ANSWER, 1000}, {Event::SEND, 1000, 50}, {Event::SEND, 1010, 50},
      {Event::HOLDS, 1050}},
     48},
    {"an answer to a few bytes says nothing of the pace",
     {{Event::ASKED, 0, PACING_MEASURED_BYTES - 1}, {Event::ANSWER, 500}, {Event::SEND, 500, 1000},
      {Event::MAY_SEND, 500}}},
    {"a fast terminal stays fast",
     {{Event::ASKED, 0, 4000}, {Event::ANSWER, 2}, {Event::SEND, 2, 100}, {Event::MAY_SEND, 2}}, -1},
    {"two requests: only the second answer frees the line",
     {{Event::ASKED, 0, 3000}, {Event::ASKED, PACING_FIRST_ANSWER_MS, 3000}, {Event::ANSWER, 300},
      {Event::HOLDS, 300}, {Event::ANSWER, 310}, {Event::MAY_SEND, 400}}},
    {"an answer to nothing is ignored",
     {{Event::ANSWER, 0}, {Event::SEND, 0, 500}, {Event::MAY_SEND, 0}}},
};

TEST(OutputPacing, FramesWaitForTheTerminalAndMergeMeanwhile) {
    for (const PacingCase& c : CASES) {
        SCOPED_TRACE(c.name);
        OutputPacing pacing;
        for (const Event& e : c.events) {
            SCOPED_TRACE(e.at_ms);
            switch (e.kind) {
                case Event::SEND: pacing.sent(e.bytes, false, e.at_ms); break;
                case Event::ASKED: pacing.sent(e.bytes, true, e.at_ms); break;
                case Event::ANSWER: pacing.answered(e.at_ms); break;
                case Event::MAY_SEND:
                    EXPECT_TRUE(pacing.may_send(e.at_ms));
                    EXPECT_EQ(pacing.wait_ms(e.at_ms), -1);
                    break;
                case Event::HOLDS:
                    EXPECT_FALSE(pacing.may_send(e.at_ms));
                    EXPECT_GT(pacing.wait_ms(e.at_ms), 0);
                    break;
            }
        }
        if (c.wait_at_end != -2) {
            EXPECT_EQ(pacing.wait_ms(c.events.back().at_ms), c.wait_at_end);
        }
    }
}

// The first frame of a change after a quiet spell asks too, so that a line that slowed down
// meanwhile shows it before the rest of the change is sent at the old pace.
TEST(OutputPacing, RequestAfterManyCellsUntilThePaceIsKnownThenAfterLargeFramesAndQuietSpellsOnly) {
    OutputPacing pacing;
    EXPECT_FALSE(pacing.wants_answer(100, false, 0)) << "a keystroke's frame never asks";
    EXPECT_TRUE(pacing.wants_answer(100, true, 0));
    pacing.sent(2000, true, 0);
    EXPECT_TRUE(pacing.answer_awaited(10));
    EXPECT_FALSE(pacing.answer_awaited(PACING_FIRST_ANSWER_MS)) << "a terminal that never answered";
    pacing.answered(20);
    EXPECT_FALSE(pacing.answer_awaited(21));
    EXPECT_FALSE(pacing.wants_answer(PACING_ASK_BYTES - 1, true, 21));
    EXPECT_TRUE(pacing.wants_answer(PACING_ASK_BYTES, true, 21));
    EXPECT_FALSE(pacing.wants_answer(5000, false, 21));
    EXPECT_FALSE(pacing.wants_answer(100, true, PACING_ASK_AGAIN_MS - 1));
    EXPECT_TRUE(pacing.wants_answer(100, true, PACING_ASK_AGAIN_MS)) << "the first of a change";
    EXPECT_FALSE(pacing.wants_answer(PACING_MEASURED_BYTES - 1, true, PACING_ASK_AGAIN_MS))
        << "too few bytes to show the pace";
    EXPECT_FALSE(pacing.wants_answer(5000, false, PACING_ASK_AGAIN_MS)) << "a clock tick, a keystroke";
    pacing.sent(100, true, PACING_ASK_AGAIN_MS);
    EXPECT_FALSE(pacing.wants_answer(100, true, PACING_ASK_AGAIN_MS + 10)) << "the rest of the change";
}

// On a line seen to be slow, every frame of many cells asks, however small: each goes once the
// terminal has taken the last, and each answer measures the pace again, so that the pacing
// follows the line as it slows down or speeds up.
TEST(OutputPacing, OnASlowLineEveryFrameOfManyCellsAsksAndThePaceFollowsTheLine) {
    OutputPacing pacing;
    pacing.sent(4000, true, 0);
    pacing.answered(4);  // 1000 bytes a millisecond
    EXPECT_FALSE(pacing.slow_line());
    pacing.sent(300, true, 10);
    pacing.answered(1260);  // the line slowed to 0.24 bytes a millisecond (2400 bit/s)
    EXPECT_TRUE(pacing.slow_line());
    EXPECT_TRUE(pacing.wants_answer(60, true, 1262));
    EXPECT_FALSE(pacing.wants_answer(60, false, 1262));
    pacing.sent(60, true, 1270);
    EXPECT_TRUE(pacing.taking(1280)) << "held until the answer, the frame merging with the next";
    EXPECT_FALSE(pacing.may_send(1280));
    pacing.answered(1520);
    EXPECT_FALSE(pacing.taking(1520));
    EXPECT_TRUE(pacing.slow_line()) << "still slow";
    pacing.sent(3000, true, 1530);
    pacing.answered(1533);  // fast again
    EXPECT_FALSE(pacing.slow_line());
    EXPECT_FALSE(pacing.wants_answer(60, true, 1540));
}

// Answers come in the order of the requests, and each measures the pace from its own: on a
// line that slowed down while frames kept asking, the first late answer shows the new pace
// though a later one is still owed, and what went after its request is still on its way.
TEST(OutputPacing, EachAnswerMeasuresThePaceFromItsOwnRequest) {
    OutputPacing pacing;
    pacing.sent(4000, true, 0);
    pacing.answered(4);          // 1000 bytes a millisecond
    pacing.sent(300, true, 10);  // then the line slows to 0.24 bytes a millisecond
    pacing.sent(300, true, 20);
    pacing.answered(1260);
    EXPECT_TRUE(pacing.slow_line()) << "measured with an answer still owed";
    EXPECT_TRUE(pacing.taking(1262));
    EXPECT_GE(pacing.wait_ms(1262), 1200) << "the second frame's 300 bytes take the line some 1250 ms";
    pacing.answered(2500);
    EXPECT_FALSE(pacing.taking(2500));
    EXPECT_TRUE(pacing.may_send(2500));
}

// Whether the terminal is still taking what was sent: while its answer is awaited, or while at
// its pace it cannot have taken all; never for a terminal that has not answered yet.
TEST(OutputPacing, TakingWhileTheAnswerIsAwaitedOrTheLineStillCarriesTheFrame) {
    OutputPacing silent;
    silent.sent(2000, true, 0);
    EXPECT_FALSE(silent.taking(1)) << "a terminal that never answered keeps up, as far as is known";
    OutputPacing pacing;
    pacing.sent(1000, true, 0);
    pacing.answered(1000);  // one byte a millisecond
    EXPECT_FALSE(pacing.taking(1000));
    pacing.sent(500, false, 1000);
    EXPECT_TRUE(pacing.taking(1400));
    EXPECT_FALSE(pacing.taking(1500));
    pacing.sent(100, true, 1500);
    EXPECT_TRUE(pacing.taking(1501));
    pacing.answered(1600);
    EXPECT_FALSE(pacing.taking(1600));
}

// Before the terminal is given back, an answer still owed is waited for as the pacing would,
// up to PACING_LEAVING_MS: on a link of a 1.5 s round trip it comes within the wait.
TEST(OutputPacing, LeavingWaitsForTheAnswerOwedAsLongAsTheLinkNeeds) {
    OutputPacing pacing;
    EXPECT_EQ(pacing.leaving_wait_ms(0), 0) << "nothing asked";
    pacing.sent(2000, true, 0);
    EXPECT_EQ(pacing.leaving_wait_ms(100), PACING_FIRST_ANSWER_MS - 100) << "a terminal that never answered";
    EXPECT_EQ(pacing.leaving_wait_ms(PACING_FIRST_ANSWER_MS + 1), 0);
    pacing.answered(1500);
    EXPECT_EQ(pacing.leaving_wait_ms(1500), 0) << "nothing owed";
    pacing.sent(2000, true, 2000);
    EXPECT_EQ(pacing.leaving_wait_ms(2000), PACING_LEAVING_MS);
    EXPECT_EQ(pacing.leaving_wait_ms(3400), 2000 + 1500 + PACING_LOST_ANSWER_MS - 3400) << "the answer is due at 3500";
}

// A frame in the middle of a drawing is tried only where it may miss its time (a slow line), and
// held when it would not reach the terminal within the pause after it, behind what the line
// still carries; on a fast terminal, or one whose pace is not known, it never misses.
TEST(OutputPacing, APassingFrameMissesItsPauseOnlyWhereTheLineCannotCarryItInTime) {
    struct {
        const char* name;
        std::size_t answered_bytes;
        long answer_ms;  // after the request; 0: no answer
        std::size_t busy_bytes;  // sent at the answer, still on the line
        long pause_ms;
        std::size_t frame_bytes;
        bool may_miss, reaches;
    } cases[] = {
        {"pace unknown", 0, 0, 0, 10, 100000, false, true},
        {"a terminal taking 1000 bytes a millisecond", 4000, 4, 0, PACING_LONG_MS, 100000, false, true},
        {"the same, a large frame in a short pause", 4000, 4, 0, 10, 9000, true, true},
        {"9600 bit/s, a frame within its pause", 960, 1000, 0, 10, 9, true, true},
        {"9600 bit/s, a frame longer than its pause", 960, 1000, 0, 10, 11, true, false},
        {"9600 bit/s, behind a frame still on the line", 960, 1000, 20, 30, 15, true, false},
        {"9600 bit/s, a frame of more than 250 ms where no pause is known", 960, 1000, 0, PACING_LONG_MS, 241, true,
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        OutputPacing pacing;
        long now = 0;
        if (c.answer_ms > 0) {
            pacing.sent(c.answered_bytes, true, 0);
            pacing.answered(now = c.answer_ms);
            pacing.sent(c.busy_bytes, false, now);
        }
        EXPECT_EQ(pacing.may_miss(c.pause_ms, now), c.may_miss);
        EXPECT_EQ(pacing.reaches_within(c.frame_bytes, c.pause_ms, now), c.reaches);
    }
}

// While an answer is owed for longer than the pace last measured allows, the line is taken to be
// no faster than the answer's lateness shows: a line measured fast that slows down is seen to
// be slow before the answer comes, so that the frames behind it are not sent at the old pace.
TEST(OutputPacing, AnOverdueAnswerShowsTheLineSlowerBeforeItComes) {
    OutputPacing pacing;
    pacing.sent(4000, true, 0);
    pacing.answered(4);  // 1000 bytes a millisecond
    pacing.sent(200, true, 10);
    EXPECT_TRUE(pacing.reaches_within(2000, 10, 11)) << "not due yet: the pace measured holds";
    EXPECT_TRUE(pacing.may_miss(PACING_LONG_MS, 30)) << "20 ms late: at most 10 bytes a millisecond";
    EXPECT_TRUE(pacing.reaches_within(90, 10, 30));
    EXPECT_FALSE(pacing.reaches_within(110, 10, 30));
    EXPECT_TRUE(pacing.reaches_within(2000, 10, 10 + 4 + PACING_FIRST_ANSWER_MS))
        << "an answer given up on (lost) says nothing of the pace";
    pacing.answered(40);
    EXPECT_TRUE(pacing.slow_line()) << "200 bytes in 30 ms";
}

}  // namespace
}  // namespace quorin
