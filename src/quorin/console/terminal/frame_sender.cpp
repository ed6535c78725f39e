// SPDX-License-Identifier: MIT
#include <quorin/console/terminal/frame_sender.h>

#include <algorithm>
#include <cstdlib>
#include <sys/ioctl.h>
#include <unistd.h>
#include <vector>

#include <quorin/console/pc.h>
#include <quorin/console/terminal/input_pump.h>
#include <quorin/console/terminal/terminal_modes.h>

namespace quorin {
namespace {

// Default rendition and the ordinary character set (G0 as ASCII, shifted in), which the
// program before this one, or one writing over the screen, may have left otherwise; cleared.
constexpr char CLEAR_BYTES[] = "\x1b[0m\x0f\x1b(B\x1b[H\x1b[2J";

}  // namespace

void FrameSender::begin(ColourMode mode, const TerminalCapabilities& caps, InputPump& input) {
    input_ = &input;
    mode_ = mode;
    traits_ = caps.traits;
    if (!locale_is_utf8(std::getenv("LC_ALL"), std::getenv("LC_CTYPE"), std::getenv("LANG")))
        traits_.glyphs = ascii_glyphs(caps.line_drawing);
}

void FrameSender::flush(Moment moment, Send send, long passing_ms) {
    held_moment_ = moment;
    held_send_ = send;
    held_passing_ms_ = passing_ms;
    missed_ = false;
    held_ = send != Send::NOW && pacing_holds();
    // A passing frame is tried even while the line is busy: whether it would reach the terminal
    // in time decides whether its pause is worth waiting out.
    const bool may_miss = send == Send::PASSING && pacing_.may_miss(passing_ms, terminal_clock_ms());
    if (held_ && !may_miss) return;
    const bool remeasured = terminal_changed() || repaint_pending_;
    if (remeasured && held_) {
        repaint_pending_ = true;  // measured when the frame goes
        return;
    }
    out_.clear();
    int cells = 0;
    if (remeasured) measure();
    if (!too_small_ && !render(moment, may_miss && !remeasured, passing_ms, cells)) {
        held_ = true;
        missed_ = true;
        return;
    }
    if (held_) return;
    if (bell_pending_) out_ += '\a';
    bell_pending_ = false;
    // The first frame asks whether the terminal knows synchronized output, and the status request
    // follows it whatever the frame: so the answer is awaited as one, and a terminal that does
    // not know the question shows it by answering the status request alone.
    const bool first = !sync_output_asked_;
    if (first) out_ += KEY_SYNC_OUTPUT_REQUEST;
    sync_output_asked_ = true;
    const long now = terminal_clock_ms();
    const bool ask = first || pacing_.wants_answer(out_.size(), cells > RENDER_SYNC_CELLS, now);
    if (ask) out_ += KEY_STATUS_REQUEST;
    terminal_write(out_.data(), out_.size());
    pacing_.sent(out_.size(), ask, now);
}

void FrameSender::ring_bell(long now_ms) {
    if (now_ms - last_bell_ms_ >= FRAME_BELL_MERGE_MS) bell_pending_ = true;
    last_bell_ms_ = now_ms;
}

void FrameSender::flush_held() {
    if (held_) flush(held_moment_, held_send_, held_passing_ms_);
}

void FrameSender::answered(TerminalAnswer answer, long arrived_ms) {
    switch (answer) {
        case TerminalAnswer::STATUS: return pacing_.answered(arrived_ms);
        case TerminalAnswer::SYNC_OUTPUT: traits_.synchronized_output = true; return;
        case TerminalAnswer::NO_SYNC_OUTPUT: traits_.synchronized_output = false; return;
    }
}

void FrameSender::wait_until_taken() {
    for (long now = terminal_clock_ms(); (held_ || pacing_.taking(now)) && !input_->interrupt_pending();
         now = terminal_clock_ms()) {
        const int wait = pacing_.wait_ms(now);
        input_->read(wait < 0 ? 0 : wait);
        flush_held();
    }
}

// Whether the pacing holds a frame now: the terminal cannot have taken the last one, even
// counting the answers that have come meanwhile.
bool FrameSender::pacing_holds() {
    if (pacing_.may_send(terminal_clock_ms())) return false;
    input_->take_answers(0);
    return !pacing_.may_send(terminal_clock_ms());
}

// Renders the view of the screen into out_ and sets `cells` to the cells it wrote. A `trial`
// frame is rendered against a copy of the terminal's shadow, which it replaces only when the
// frame would reach the terminal within `passing_ms` and the line is free to take it; otherwise
// it is not sent and the shadow stays (false: it would miss its time).
bool FrameSender::render(Moment moment, bool trial, long passing_ms, int& cells) {
    const bool follow = moment == Moment::WAITING;
    view_ = viewport(rows_, cols_, view_, follow ? pc.cursor_row : CURSOR_HIDDEN_ROW,
                     follow ? pc.cursor_col : CURSOR_HIDDEN_COL);
    TerminalShadow tried;
    if (trial) tried = shadow_;
    cells = render_frame(trial ? tried : shadow_, Frame{pc.video.data(), pc.cursor_row, pc.cursor_col, view_},
                         mode_, out_, traits_);
    if (!trial) return true;
    if (!pacing_.reaches_within(out_.size(), passing_ms, terminal_clock_ms())) return false;
    if (!held_) shadow_ = tried;
    return true;
}

// After a size change or a repaint request: clear, then either the picture (drawn anew
// through the view that fits the terminal) or the message.
void FrameSender::measure() {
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
        out_ += RENDER_HIDE_CURSOR;
        std::vector<std::string> lines = viewport_too_small_lines(rows_, cols_);
        for (std::size_t i = 0; i < lines.size(); ++i) out_ += "\x1b[" + std::to_string(i + 1) + "H" + lines[i];
    }
}

bool FrameSender::screen_cell(int row, int col, MouseCell& cell) const {
    int screen_row = 0, screen_col = 0;
    if (too_small_ || !viewport_screen_cell(view_, row, col, screen_row, screen_col)) return false;
    cell = {std::int16_t(screen_row), std::int16_t(screen_col)};
    return true;
}

}  // namespace quorin
