// SPDX-License-Identifier: MIT
// The input pumping against a scripted terminal: a pipe the test writes the terminal's bytes
// into (keys arriving in one read, answers late or never), and a host that records what the
// pump hands it, with the real pacing behind its answers.
#include <quorin/console/terminal/input_pump.h>

#include <gtest/gtest.h>

#include <unistd.h>

#include <string>
#include <thread>
#include <vector>

#include <quorin/console/keyboard.h>
#include <quorin/console/pc.h>
#include <quorin/console/terminal/output_pacing.h>
#include <quorin/console/terminal/viewport.h>

namespace quorin {
namespace {

class RecordingHost : public InputHost {
public:
    void answered(TerminalAnswer, long arrived_ms) override {
        ++answers;
        pacing.answered(arrived_ms);
    }
    bool answer_awaited(long now_ms) const override { return pacing.answer_awaited(now_ms); }
    long leaving_wait_ms(long now_ms) const override { return pacing.leaving_wait_ms(now_ms); }
    bool keys_shown() const override { return true; }
    // The picture shown from the terminal's row 2, column 5, as on a terminal of 29 x 90.
    bool screen_cell(int row, int col, MouseCell& cell) const override {
        const TerminalView view{0, 0, SCREEN_ROWS, SCREEN_COLS, 2, 5};
        int screen_row = 0, screen_col = 0;
        if (!viewport_screen_cell(view, row, col, screen_row, screen_col)) return false;
        cell = {std::int16_t(screen_row), std::int16_t(screen_col)};
        return true;
    }
    void suspend() override { actions += "suspend(" + queued() + ") "; }
    void repaint() override { actions += "repaint "; }

    static std::string queued() { return std::string(pc.input.begin(), pc.input.end()); }

    OutputPacing pacing;
    int answers = 0;
    std::string actions;  // each presenter key acted on, with pc.input as it then stood
};

RecordingHost* host = nullptr;

void record_interrupt() { host->actions += "interrupt(" + RecordingHost::queued() + ") "; }

class InputPumpTest : public testing::Test {
protected:
    void SetUp() override {
        pc_reset();
        ASSERT_EQ(pipe(terminal_), 0);
        host = &recorder;
        TerminalOptions options;
        options.interrupt = record_interrupt;
        options.suspend = true;
        options.repaint = true;
        options.mouse = true;
        pump.begin(recorder, options, TerminalCapabilities{}, terminal_[0]);
    }
    void TearDown() override {
        close(terminal_[0]);
        close(terminal_[1]);
        host = nullptr;
        pc_reset();
    }

    // The terminal sends `bytes` in one write, so that they arrive in one read.
    void terminal_sends(const std::string& bytes) {
        ASSERT_EQ(write(terminal_[1], bytes.data(), bytes.size()), ssize_t(bytes.size()));
    }
    void queue(const std::string& keys) { pc.input.insert(pc.input.end(), keys.begin(), keys.end()); }

    RecordingHost recorder;
    InputPump pump;
    int terminal_[2] = {-1, -1};
};

// The presenter's own keys act as they are read, whatever came with them in the same read:
// the interrupt throws away every key read before it, queued or not; suspend finds those keys
// queued. After an Esc in the same read they are still those keys.
TEST_F(InputPumpTest, PresenterKeysActWhenReadAndTheInterruptThrowsAwayWhatCameBefore) {
    struct Case {
        const char* name;
        std::string queued, sent;
        std::string actions, input_after;
    } cases[] = {
        {"interrupt behind queued keys and keys of its read", "xyz", "ab\x03" "cd", "interrupt() ", "cd"},
        {"Esc and Ctrl-C in one read", "", "a\x1b\x03", "interrupt() ", ""},
        {"Esc and Ctrl-Z in one read", "q", "a\x1b\x1a" "b", "suspend(qa) ", "qab"},
        {"Esc and Ctrl-L in one read", "", "\x1b\x0c" "b", "repaint ", "b"},
        {"Ctrl-Z and Ctrl-L", "", "a\x1a" "b\x0c", "suspend(a) repaint ", "ab"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        recorder.actions.clear();
        pc.input.clear();
        queue(c.queued);
        terminal_sends(c.sent);
        pump.read(0);
        EXPECT_EQ(recorder.actions, c.actions);
        EXPECT_EQ(RecordingHost::queued(), c.input_after);
    }
}

// A key reaches the program as the same bytes whether a terminal sent it or a test typed it:
// a character as itself, an extended key as 0 and its scan code.
TEST_F(InputPumpTest, KeysFromTheTerminalAndTypedKeysQueueTheSameBytes) {
    const struct {
        const char* name;
        std::string sent;
        KeyCode key;
        std::string input;
    } cases[] = {
        {"a letter", "a", 'a', "a"},
        {"e acute in UTF-8: code page 437", "\xc3\xa9", 0x82, "\x82"},
        {"up arrow", "\x1b[A", KC_UP, std::string("\0\x48", 2)},
        {"ctrl-@, scan code 3", std::string(1, '\0'), KC_CTRL_AT, std::string("\0\x03", 2)},
        {"alt-= (scan code 131, past a signed byte)", "\x1b=", KC_ALT_EQUALS, std::string("\0\x83", 2)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        pc.input.clear();
        terminal_sends(c.sent);
        pump.read(0);
        EXPECT_EQ(RecordingHost::queued(), c.input);
        pc.input.clear();
        pc_type({c.key});
        EXPECT_EQ(RecordingHost::queued(), c.input);
    }
}

// Mouse events go into pc.input in order with the keys, on the screen cell their terminal cell
// shows; one on the surround of the picture is dropped.
TEST_F(InputPumpTest, MouseEventsComeInOrderWithKeysOnTheirScreenCells) {
    terminal_sends("a\x1b[<0;6;3Mb\x1b[<0;1;1M\x1b[<65;85;27Mc");
    pump.read(0);
    const std::string expected = std::string("a") + '\0' + char(0xE0) + '\0' + '\0' + "b" + '\0' + char(0xEA) +
                                 char(24) + char(79) + "c";
    EXPECT_EQ(RecordingHost::queued(), expected);
}

// While the program works through queued keys, an interrupt typed meanwhile acts at its next
// key; a queue already long leaves what comes in the terminal until it has shrunk.
TEST_F(InputPumpTest, LookingAheadOfQueuedKeysFindsTheInterrupt) {
    queue(std::string(INPUT_LOOK_AHEAD_QUEUE, 'p'));
    terminal_sends("\x03");
    pump.key_taken();
    EXPECT_EQ(recorder.actions, "") << "a full queue: the rest waits in the terminal";
    pc.input.resize(100);
    usleep(2000);  // looks ahead are a millisecond apart at the least
    pump.key_taken();
    EXPECT_EQ(recorder.actions, "interrupt() ");
    EXPECT_TRUE(pc.input.empty());
    EXPECT_TRUE(pump.interrupt_pending());
    pump.program_waits();
    EXPECT_FALSE(pump.interrupt_pending()) << "the program has dealt with the interrupt";
}

// Alt-] from the keyboard starts no terminal string: the status answer after it is an answer,
// and the key typed after that a key.
TEST_F(InputPumpTest, AnswersAfterAltKeysAreAnswers) {
    recorder.pacing.sent(2000, true, terminal_clock_ms());
    terminal_sends("\x1b]\x1b[0nx");
    pump.read(0);
    EXPECT_EQ(recorder.answers, 1);
    EXPECT_EQ(RecordingHost::queued(), "x");
    EXPECT_FALSE(recorder.answer_awaited(terminal_clock_ms()));
}

// Before the terminal is given back, an answer owed by a terminal that answers late is waited
// for and taken in, with a key typed meanwhile; one that never answers is given up on after
// PACING_FIRST_ANSWER_MS.
TEST_F(InputPumpTest, LeavingWaitsForALateAnswerAndGivesUpOnOneThatNeverComes) {
    // The terminal answered once before, after 600 ms: the next answer is waited for up to
    // 1200 ms. It comes after 300.
    const long start = terminal_clock_ms();
    recorder.pacing.sent(2000, true, start - 700);
    recorder.pacing.answered(start - 100);
    recorder.pacing.sent(2000, true, start);
    std::thread late_terminal([&] {
        usleep(100 * 1000);
        terminal_sends("k");
        usleep(200 * 1000);
        terminal_sends("\x1b[0n");
    });
    pump.await_answers();
    const long waited = terminal_clock_ms() - start;
    late_terminal.join();
    EXPECT_EQ(recorder.answers, 1) << "the late answer was taken in";
    EXPECT_GE(waited, 300);
    EXPECT_LT(waited, 1000) << "the wait ended with the answer";
    EXPECT_EQ(RecordingHost::queued(), "k");

    OutputPacing never_answers;
    recorder.pacing = never_answers;
    const long asked = terminal_clock_ms();
    recorder.pacing.sent(2000, true, asked);
    pump.await_answers();
    const long given_up_after = terminal_clock_ms() - asked;
    EXPECT_GE(given_up_after, PACING_FIRST_ANSWER_MS);
    EXPECT_LT(given_up_after, PACING_FIRST_ANSWER_MS + 500);
}

}  // namespace
}  // namespace quorin
