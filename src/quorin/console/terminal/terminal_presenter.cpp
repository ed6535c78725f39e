// SPDX-License-Identifier: MIT
#include <quorin/console/terminal/terminal_presenter.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <unistd.h>

#include <quorin/console/keyboard.h>
#include <quorin/console/pc.h>
#include <quorin/console/program_arguments.h>
#include <quorin/console/terminal/capabilities.h>
#include <quorin/console/terminal/frame_sender.h>
#include <quorin/console/terminal/idle_wait.h>
#include <quorin/console/terminal/input_pump.h>
#include <quorin/console/terminal/terminal_modes.h>

namespace quorin {
namespace {

// How long an idle wait may last: until the program's next idle turn on the PC's clock (the
// real one, once the terminal is taken), the clock the program's idle hook reads.
int idle_turn_wait_ms() { return idle_wait_ms(pc_clock_microseconds(), idle_pace_ms); }

// Pauses this long or longer show what stands, however slow the line: the program means the
// user to see it.
constexpr long PAUSE_SHOWN_US = 100000;

// The virtual PC's presenter on a terminal: the frame sending and the input pumping, and the
// waits of the program that join them.
class TerminalPresenter final : public Presenter, private InputHost {
public:
    void begin(ColourMode mode, const TerminalCapabilities& caps, const TerminalOptions& options) {
        frames_.begin(mode, caps, input_);
        input_.begin(*this, options, caps, STDIN_FILENO);
    }

    void poll_input(bool again) override {
        if (left_) return input_.read_undecoded(again ? idle_turn_wait_ms() : 0);
        if (again)
            frames_.flush(Moment::WAITING);
        else
            frames_.flush(Moment::DRAWING, Send::PASSING);
        read_input(0);
        if (!pc.input.empty() || !again) return;
        input_.program_waits();
        int idle_wait = idle_turn_wait_ms();
        read_input(wait_limit_ms(idle_wait));
    }

    void wait_input() override {
        if (left_) {
            while (pc.input.empty()) input_.read_undecoded(-1);
            return;
        }
        while (pc.input.empty()) {
            input_.program_waits();
            frames_.flush(Moment::WAITING);
            read_input(wait_limit_ms(-1));
        }
    }

    void sleep(long microseconds) override {
        // A note of the speaker: a terminal has only its bell, which rang as the figure began.
        // The note's length is not waited out, so a refused key never holds up the next one.
        // Nor is a pause between the interrupt and the program's next wait for input: the
        // program is on its way to deal with it, and what it draws meanwhile need not be seen.
        if (pc_speaker_sounding() || input_.interrupt_pending()) return;
        const Send send = microseconds >= PAUSE_SHOWN_US ? Send::PACED : Send::PASSING;
        const long pause_ms = (microseconds + 999) / 1000;  // a frame stands for at least the pause
        if (!left_) {
            frames_.flush(Moment::DRAWING, send, pause_ms);
            // What was typed meanwhile is taken in now, so that the presenter's own keys (suspend,
            // repaint, interrupt) act in the middle of a long effect, not once it is over.
            read_input(0);
            // A step of an effect that the line could not carry in its pause would show nothing
            // new for the wait: the effect goes on at once, and its steps merge.
            if (frames_.missed()) return;
        }
        if (!left_ && send == Send::PACED) frames_.wait_until_taken();
        timespec rest{microseconds / 1000000, (microseconds % 1000000) * 1000};
        while (nanosleep(&rest, &rest) != 0 && errno == EINTR) {
            if (!left_) frames_.flush(Moment::DRAWING, send, pause_ms);  // a resize during a long pause shows at once
        }
    }

    void ring_bell() override { frames_.ring_bell(terminal_clock_ms()); }

    void key_taken() override {
        if (!left_) input_.key_taken();
    }

    void leave() override {
        if (left_) return;
        frames_.flush(Moment::DRAWING, Send::NOW);
        input_.await_answers();
        left_ = true;
        terminal_give_back();
        pc.mouse_reported = false;
    }

private:
    // How long a wait of at most `otherwise` ms (-1: no limit) may last so that a pending Esc
    // is decided on time and a held frame goes out once its wait for the answer gives up.
    int wait_limit_ms(int otherwise) {
        const long now = terminal_clock_ms();
        long limit = otherwise;
        auto sooner = [&](long ms) {
            if (limit < 0 || ms < limit) limit = std::max(0L, ms);
        };
        if (long due = input_.decoder_due_in_ms(now); due >= 0) sooner(due);
        if (frames_.held()) sooner(frames_.held_wait_ms(now));
        return int(limit);
    }

    // Waits up to `timeout_ms` (-1: no limit) for input and delivers it; a frame held for the
    // terminal's answer goes out as soon as it may.
    void read_input(int timeout_ms) {
        input_.read(timeout_ms);
        frames_.flush_held();
    }

    void answered(TerminalAnswer answer, long arrived_ms) override { frames_.answered(answer, arrived_ms); }
    bool answer_awaited(long now_ms) const override { return frames_.answer_awaited(now_ms); }
    long leaving_wait_ms(long now_ms) const override { return frames_.leaving_wait_ms(now_ms); }
    bool keys_shown() const override { return !frames_.too_small(); }
    bool screen_cell(int row, int col, MouseCell& cell) const override { return frames_.screen_cell(row, col, cell); }
    void repaint() override { frames_.repaint(); }
    void suspend() override {
        frames_.flush(Moment::DRAWING, Send::NOW);
        input_.await_answers();
        terminal_suspend();
    }

    FrameSender frames_;
    InputPump input_;
    bool left_ = false;
};

TerminalPresenter* presenter = nullptr;

void leave_at_exit() {
    if (presenter) presenter->leave();
}

// Which of standard input and output is no terminal, in words; nullptr when both are one.
const char* streams_not_terminals() {
    const bool input = isatty(STDIN_FILENO), output = isatty(STDOUT_FILENO);
    if (!input && !output) return "neither standard input nor standard output is one";
    if (!input) return "standard input is not one";
    if (!output) return "standard output is not one";
    return nullptr;
}

}  // namespace

ColourMode terminal_colour_mode(int colours, bool no_color) {
    if (no_color || colours < 8) return ColourMode::MONO;
    if (colours >= 256) return ColourMode::COLOURS_256;
    if (colours >= 16) return ColourMode::COLOURS_16;
    return ColourMode::COLOURS_8;
}

void terminal_set_adapter(ColourMode mode) {
    pc.equipment_word &= std::uint16_t(~EQUIPMENT_VIDEO_MASK);
    if (mode == ColourMode::MONO) {
        pc.equipment_word |= EQUIPMENT_VIDEO_MONO;
        pc.ega_info &= std::uint8_t(~1);
    } else {
        pc.equipment_word |= EQUIPMENT_VIDEO_EGA;
        pc.ega_info |= 1;
    }
}

int terminal_start(std::string& message, const TerminalOptions& options) {
    if (const char* none = streams_not_terminals()) {
        message = std::string("This program needs a terminal: ") + none + ".";
        return -1;
    }
    const char* term = std::getenv("TERM");
    if (term == nullptr || *term == '\0') {
        message = std::string("This program needs a terminal: TERM is not set; ") + TERM_HINT + ".";
        return -1;
    }
    TerminalCapabilities caps;
    std::string why;
    if (!terminal_capabilities(term, std::getenv("COLORTERM"), caps, why)) {
        message = "This program needs a terminal: " + why + ".";
        return -1;
    }
    ColourMode mode = terminal_colour_mode(caps.colours, environment_switch("NO_COLOR"));
    static TerminalPresenter the_presenter;
    TerminalOptions taken = options;
    taken.mouse = options.mouse && !environment_switch("QUORIN_NO_MOUSE");
    terminal_signals_install();
    if (!terminal_take(taken.mouse)) {
        message = "This program needs a terminal: its modes cannot be set.";
        return -1;
    }
    presenter = &the_presenter;
    presenter->begin(mode, caps, taken);
    std::atexit(leave_at_exit);
    pc.presenter = presenter;
    pc.mouse_reported = taken.mouse;
    pc.clock.real = true;
    terminal_set_adapter(mode);
    return 0;
}

}  // namespace quorin
