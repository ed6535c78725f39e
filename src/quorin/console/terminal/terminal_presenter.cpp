// SPDX-License-Identifier: MIT
#include <quorin/console/terminal/terminal_presenter.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/time.h>
#include <unistd.h>
#include <vector>

#include <quorin/console/pc.h>
#include <quorin/console/terminal/capabilities.h>
#include <quorin/console/keyboard.h>
#include <quorin/console/terminal/idle_wait.h>
#include <quorin/console/terminal/key_decoder.h>
#include <quorin/console/terminal/output_pacing.h>
#include <quorin/console/terminal/terminal_input.h>
#include <quorin/console/terminal/terminal_modes.h>
#include <quorin/console/terminal/viewport.h>
#include <quorin/window/effects.h>

namespace quorin {
namespace {

// Default rendition and the ordinary character set (G0 as ASCII, shifted in), which the
// program before this one, or one writing over the screen, may have left otherwise; cleared.
constexpr char CLEAR_BYTES[] = "\x1b[0m\x0f\x1b(B\x1b[H\x1b[2J";

constexpr KeyCode KC_CTRL_L = 12;
constexpr KeyCode KC_CTRL_Z = 26;

void write_all(const std::string& bytes) { terminal_write(bytes.data(), bytes.size()); }

// How long an idle wait may last: until the program's next idle turn on the real clock.
int idle_turn_wait_ms() {
    timeval tv{};
    gettimeofday(&tv, nullptr);
    return idle_wait_ms(std::int64_t(tv.tv_sec) * 1000000 + tv.tv_usec, idle_pace_ms);
}

// When the presenter brings the terminal up to date: while the program waits for input, or in
// the middle of its drawing (a pause of an effect, a first look at the keyboard, the end).
enum class Moment { WAITING, DRAWING };

// How a flush goes to a terminal that takes output slowly: held while it has not taken the
// last frame; that, and held too when the frame would keep a slow line busy for long (the
// middle of an effect, which the next frame would only draw over); or at once, whatever the
// terminal (before it is given back).
enum class Send { PACED, PACED_SMALL, NOW };

// Pauses this long or longer show what stands, however slow the line: the program means the
// user to see it.
constexpr long PAUSE_SHOWN_US = 100000;

class TerminalPresenter final : public Presenter {
public:
    void begin(ColourMode mode, const TerminalCapabilities& caps, const TerminalOptions& options) {
        mode_ = mode;
        options_ = options;
        traits_ = caps.traits;
        if (!locale_is_utf8(std::getenv("LC_ALL"), std::getenv("LC_CTYPE"), std::getenv("LANG")))
            traits_.glyphs = ascii_glyphs(caps.line_drawing);
        for (const auto& [sequence, key] : caps.keys) key_decoder_add(decoder_, sequence, key);
        escape_delay_ms_ = key_escape_delay(std::getenv("ESCDELAY"));
        decoder_.escape_delay_ms = escape_delay_ms_;
    }

    void poll_input(bool again) override {
        if (left_) return read_after_leaving(again ? idle_turn_wait_ms() : 0);
        if (again)
            flush(Moment::WAITING);
        else
            flush(Moment::DRAWING, Send::PACED_SMALL);
        read_input(0);
        if (!pc.input.empty() || !again) return;
        int idle_wait = idle_turn_wait_ms();
        read_input(wait_limit_ms(idle_wait));
    }

    void wait_input() override {
        if (left_) {
            while (pc.input.empty()) read_after_leaving(-1);
            return;
        }
        while (pc.input.empty()) {
            flush(Moment::WAITING);
            read_input(wait_limit_ms(-1));
        }
    }

    void sleep(long microseconds) override {
        const Send send = microseconds >= PAUSE_SHOWN_US ? Send::PACED : Send::PACED_SMALL;
        if (!left_) {
            flush(Moment::DRAWING, send);
            // What was typed meanwhile is taken in now, so that the presenter's own keys (suspend,
            // repaint, interrupt) act in the middle of a long effect, not once it is over.
            read_input(0);
        }
        if (!left_ && send == Send::PACED) microseconds = show_held_during(microseconds);
        timespec rest{microseconds / 1000000, (microseconds % 1000000) * 1000};
        while (nanosleep(&rest, &rest) != 0 && errno == EINTR) {
            if (!left_) flush(Moment::DRAWING, send);  // a resize during a long pause shows at once
        }
    }

    void ring_bell() override { bell_pending_ = true; }

    void leave() override {
        if (left_) return;
        flush(Moment::DRAWING, Send::NOW);
        await_answers();
        left_ = true;
        terminal_give_back();
    }

private:
    // Brings the terminal up to date with the virtual PC, in one write where it fits, unless
    // `send` lets the pacing hold the frame, to merge with what comes next. A view smaller than
    // the screen follows the cursor only while the program waits for input: the places the
    // cursor passes while the program draws would drag it about.
    void flush(Moment moment, Send send = Send::PACED) {
        held_moment_ = moment;
        held_send_ = send;
        held_ = send != Send::NOW && pacing_holds();
        if (held_) return;
        out_.clear();
        int cells = 0;
        const bool remeasured = terminal_changed() || repaint_pending_;
        if (remeasured) measure();
        if (!too_small_ && !render(moment, send, remeasured, cells)) {
            held_ = true;
            return;
        }
        if (bell_pending_) out_ += '\a';
        bell_pending_ = false;
        const bool ask = pacing_.wants_answer(out_.size(), cells > RENDER_SYNC_CELLS);
        if (ask) out_ += KEY_STATUS_REQUEST;
        write_all(out_);
        pacing_.sent(out_.size(), ask, terminal_clock_ms());
        time_escapes();
    }

    // Whether the pacing holds a frame now: the terminal cannot have taken the last one, even
    // counting the answers that have come meanwhile.
    bool pacing_holds() {
        if (pacing_.may_send(terminal_clock_ms())) return false;
        take_answers(0);
        return !pacing_.may_send(terminal_clock_ms());
    }

    // Renders the view of the screen into out_ and sets `cells` to the cells it wrote. On a
    // slow line a frame in the middle of the drawing is tried first: if it would keep the line
    // busy for long, it is not sent and the terminal's shadow stays (false).
    bool render(Moment moment, Send send, bool remeasured, int& cells) {
        const bool follow = moment == Moment::WAITING;
        view_ = viewport(rows_, cols_, view_, follow ? pc.cursor_row : CURSOR_HIDDEN_ROW,
                         follow ? pc.cursor_col : CURSOR_HIDDEN_COL);
        const bool trial = send == Send::PACED_SMALL && !remeasured && pacing_.slow_line();
        TerminalShadow tried;
        if (trial) tried = shadow_;
        cells = render_frame(trial ? tried : shadow_, Frame{pc.video.data(), pc.cursor_row, pc.cursor_col, view_},
                             mode_, out_, traits_);
        if (!trial) return true;
        if (pacing_.holds_long(out_.size())) return false;
        shadow_ = tried;
        return true;
    }

    // A frame held at the start of a pause the user is meant to see waits for the terminal's
    // answer within the pause, and goes out as soon as it may rather than after the pause.
    // Returns the microseconds of the pause still to sleep.
    long show_held_during(long microseconds) {
        const long until_ms = terminal_clock_ms() + microseconds / 1000;
        for (long now = terminal_clock_ms(); held_ && now < until_ms; now = terminal_clock_ms()) {
            int wait = pacing_.wait_ms(now);
            take_answers(int(wait < 0 ? 0 : std::min(long(wait), until_ms - now)));
            flush(held_moment_, held_send_);
        }
        return std::max(0L, until_ms - terminal_clock_ms()) * 1000;
    }

    // While an answer of the terminal is awaited (an Esc sequence the user did not type), an
    // Esc is given as long as a sequence is, so that an answer cut by the link never becomes
    // an Esc key and text. A terminal that never answers delays an Esc only briefly after a
    // large frame, as long as the wait for its answer lasts.
    void time_escapes() {
        const bool awaited = pacing_.answer_awaited(terminal_clock_ms());
        decoder_.escape_delay_ms = awaited ? std::max(escape_delay_ms_, KEY_SEQUENCE_TIMEOUT_MS) : escape_delay_ms_;
    }

    // Reads what has come (waiting up to `timeout_ms`), keeping the keys for read_input and
    // taking note of the terminal's answers.
    void take_answers(int timeout_ms) {
        time_escapes();
        long arrived = 0;
        if (!terminal_read_keys(STDIN_FILENO, decoder_, timeout_ms, early_keys_, arrived)) input_lost();
        auto answers = std::remove(early_keys_.begin(), early_keys_.end(), KC_STATUS_REPORT);
        for (auto it = answers; it != early_keys_.end(); ++it) pacing_.answered(arrived);
        time_escapes();
        early_keys_.erase(answers, early_keys_.end());
    }

    // Before the terminal goes back to the shell, its last answers are read here, for a while,
    // rather than arriving at the shell's prompt; keys read with them still count.
    void await_answers() {
        const long until = terminal_clock_ms() + PACING_FIRST_ANSWER_MS;
        for (long now = terminal_clock_ms(); pacing_.outstanding() > 0 && now < until; now = terminal_clock_ms())
            take_answers(int(until - now));
        std::vector<std::uint8_t> bytes;
        for (KeyCode key : early_keys_) key_to_dos(key, bytes);
        pc.input.insert(pc.input.end(), bytes.begin(), bytes.end());
        early_keys_.clear();
    }

    // After a size change or a repaint request: clear, then either the picture (drawn anew
    // through the view that fits the terminal) or the message.
    void measure() {
        repaint_pending_ = false;
        winsize size{};
        if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0 || size.ws_row == 0) {
            size.ws_row = SCREEN_ROWS;  // a terminal that does not say is taken as large enough
            size.ws_col = SCREEN_COLS;
        }
        rows_ = size.ws_row;
        cols_ = size.ws_col;
        // The surround of a centred picture stays in the terminal's default colours.
        out_ += CLEAR_BYTES;
        shadow_.valid = false;
        too_small_ = !viewport_usable(rows_, cols_);
        if (too_small_) {
            out_ += "\x1b[?25l";
            std::vector<std::string> lines = viewport_too_small_lines(rows_, cols_);
            for (std::size_t i = 0; i < lines.size(); ++i) out_ += "\x1b[" + std::to_string(i + 1) + "H" + lines[i];
        }
    }

    // How long a wait of at most `otherwise` ms (-1: no limit) may last so that a pending Esc
    // is decided on time and a held frame goes out once its wait for the answer gives up.
    int wait_limit_ms(int otherwise) const {
        const long now = terminal_clock_ms();
        long limit = otherwise;
        auto sooner = [&](long ms) {
            if (limit < 0 || ms < limit) limit = std::max(0L, ms);
        };
        if (long due = key_decoder_due(decoder_); due >= 0) sooner(due - now);
        if (held_) sooner(pacing_.wait_ms(now));
        return int(limit);
    }

    // Waits up to `timeout_ms` (-1: no limit) for bytes, decodes all that came into pc.input;
    // a frame held for the terminal's answer goes out as soon as it may.
    void read_input(int timeout_ms) {
        std::vector<KeyCode> keys;
        keys.swap(early_keys_);
        time_escapes();
        if (!terminal_read_keys(STDIN_FILENO, decoder_, keys.empty() ? timeout_ms : 0, keys, arrived_ms_))
            input_lost();
        deliver(keys);
        if (held_) flush(held_moment_, held_send_);
    }

    // Puts decoded keys into pc.input, apart from the keys the presenter answers itself and,
    // while the terminal is too small to show the picture, every key the user could not see
    // landing.
    void deliver(const std::vector<KeyCode>& keys) {
        std::vector<std::uint8_t> bytes;
        auto keys_so_far_first = [&] {
            pc.input.insert(pc.input.end(), bytes.begin(), bytes.end());
            bytes.clear();
        };
        for (KeyCode key : keys) {
            if (key == KC_CTRL_C && options_.interrupt) {
                keys_so_far_first();
                options_.interrupt();
            } else if (key == KC_CTRL_Z && options_.suspend) {
                keys_so_far_first();
                flush(Moment::DRAWING, Send::NOW);
                await_answers();
                terminal_suspend();
            } else if (key == KC_CTRL_L && options_.repaint) {
                repaint_pending_ = true;
            } else if (key == KC_STATUS_REPORT) {
                pacing_.answered(arrived_ms_);
                time_escapes();
            } else if (!too_small_) {
                key_to_dos(key, bytes);
            }
        }
        pc.input.insert(pc.input.end(), bytes.begin(), bytes.end());
    }

    // The terminal hung up: nobody can type any more. End as a hang-up does.
    [[noreturn]] void input_lost() {
        terminal_give_back();
        std::signal(SIGHUP, SIG_DFL);
        std::raise(SIGHUP);
        std::_Exit(129);
    }

    // Once the terminal is given back, input is read as it comes, without decoding, and a wait
    // still waits rather than spin.
    void read_after_leaving(int timeout_ms) {
        pollfd fd{STDIN_FILENO, POLLIN, 0};
        if (poll(&fd, 1, timeout_ms) <= 0) return;
        char buffer[64];
        ssize_t n = read(STDIN_FILENO, buffer, sizeof buffer);
        if (n <= 0) input_lost();
        pc.input.insert(pc.input.end(), buffer, buffer + n);
    }

    ColourMode mode_ = ColourMode::COLOURS_16;
    TerminalOptions options_;
    TerminalTraits traits_{false, false, {}};
    TerminalShadow shadow_;
    KeyDecoder decoder_;
    std::string out_;
    int rows_ = SCREEN_ROWS, cols_ = SCREEN_COLS;
    TerminalView view_;
    OutputPacing pacing_;
    long escape_delay_ms_ = KEY_ESCAPE_DELAY_MS;
    long arrived_ms_ = 0;              // when the bytes being delivered came
    bool held_ = false;                // a frame waits for the terminal to take the last one
    Moment held_moment_ = Moment::DRAWING;
    Send held_send_ = Send::PACED;
    std::vector<KeyCode> early_keys_;  // keys read while looking for the terminal's answer
    bool too_small_ = false;
    bool repaint_pending_ = false;
    bool bell_pending_ = false;
    bool left_ = false;
};

TerminalPresenter* presenter = nullptr;

// A switch in the environment is on when the variable is set to anything but the empty text.
bool environment_switch(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0';
}

void leave_at_exit() {
    if (presenter) presenter->leave();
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
    if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
        message = "This program needs a terminal: standard input and output are not one.";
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
    terminal_signals_install();
    if (!terminal_take()) {
        message = "This program needs a terminal: its modes cannot be set.";
        return -1;
    }
    presenter = &the_presenter;
    presenter->begin(mode, caps, options);
    std::atexit(leave_at_exit);
    pc.presenter = presenter;
    pc.clock.real = true;
    terminal_set_adapter(mode);
    // The one setting of the window layer that the user chooses: effects off for a screen
    // reader or a slow line. The environment only switches them off, never on.
    if (environment_switch("QUORIN_NO_EFFECTS")) effects_immediate = true;
    return 0;
}

}  // namespace quorin
