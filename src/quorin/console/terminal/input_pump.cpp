// SPDX-License-Identifier: MIT
#include <quorin/console/terminal/input_pump.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <poll.h>
#include <unistd.h>

#include <quorin/console/keyboard.h>
#include <quorin/console/pc.h>
#include <quorin/console/terminal/output_pacing.h>
#include <quorin/console/terminal/terminal_modes.h>

namespace quorin {
namespace {

// Reading stops after this much in one go, so that a flood cannot hold the program in here;
// what is left is still waiting and so still counts as having come with what was read.
constexpr std::size_t MOST_PER_CALL = 16384;
// Reading ahead of the program's queue of keys happens at most this often.
constexpr long LOOK_AHEAD_EVERY_MS = 1;

constexpr KeyCode KC_CTRL_L = 12;
constexpr KeyCode KC_CTRL_Z = 26;

// Waits up to `timeout_ms` (-1: no limit) for input on `fd`, then reads all that is waiting
// (up to a bound, the rest is read next time as if it came with it) and decodes it into
// `events`, each read stamped with its time; input found empty is reported to the decoder too,
// so that a pending Esc is decided only by a real pause. `arrived_ms` is set to when the bytes
// came, as near as is known: the end of the wait when they ended it, else the last time the
// input was seen empty before them. False when the terminal is gone.
bool read_terminal(int fd, KeyDecoder& decoder, int timeout_ms, std::vector<InputEvent>& events, long& arrived_ms) {
    pollfd input{fd, POLLIN, 0};
    const long before = terminal_clock_ms();
    int ready = poll(&input, 1, timeout_ms);
    const long after = terminal_clock_ms();
    arrived_ms = after > before ? after : decoder.seen_empty_ms;
    std::size_t taken = 0;
    while (ready > 0 && taken < MOST_PER_CALL) {
        std::uint8_t buffer[4096];
        ssize_t n = read(fd, buffer, sizeof buffer);
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) break;
        if (n <= 0) return false;
        key_decode_read(decoder, buffer, std::size_t(n), terminal_clock_ms(), events);
        taken += std::size_t(n);
        ready = poll(&input, 1, 0);
    }
    if (ready == 0) key_decode_seen_empty(decoder, terminal_clock_ms(), events);
    return true;
}

// Moves the keys read so far (`queued`) into pc.input, behind what is there already.
void queue_keys(std::vector<std::uint8_t>& queued) {
    pc.input.insert(pc.input.end(), queued.begin(), queued.end());
    queued.clear();
}

}  // namespace

long terminal_clock_ms() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return long(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

void InputPump::begin(InputHost& host, const TerminalOptions& options, const TerminalCapabilities& caps, int fd) {
    host_ = &host;
    options_ = options;
    fd_ = fd;
    for (const auto& [sequence, key] : caps.keys) key_decoder_add(decoder_, sequence, key);
    decoder_.mouse_reports = options.mouse;
    escape_delay_ms_ = key_escape_delay(std::getenv("ESCDELAY"));
    decoder_.escape_delay_ms = escape_delay_ms_;
}

void InputPump::read(int timeout_ms) {
    std::vector<InputEvent> events;
    events.swap(early_);
    read_routing_answers(events.empty() ? timeout_ms : 0, events);
    deliver(events);
}

void InputPump::take_answers(int timeout_ms) { read_routing_answers(timeout_ms, early_); }

void InputPump::await_answers() {
    for (long now = terminal_clock_ms(), wait = host_->leaving_wait_ms(now); wait > 0;
         now = terminal_clock_ms(), wait = host_->leaving_wait_ms(now))
        take_answers(int(wait));
    for (const InputEvent& event : early_)
        if (event.kind != InputKind::MOUSE) dos_key_append(pc.input, event.key);  // the mouse means nothing now
    early_.clear();
}

void InputPump::key_taken() {
    const long now = terminal_clock_ms();
    if (now - looked_ahead_ms_ < LOOK_AHEAD_EVERY_MS || pc.input.size() >= INPUT_LOOK_AHEAD_QUEUE) return;
    looked_ahead_ms_ = now;
    read(0);
}

long InputPump::decoder_due_in_ms(long now_ms) {
    time_escapes();
    const long due = key_decoder_due_at(decoder_);
    return due < 0 ? -1 : std::max(0L, due - now_ms);
}

void InputPump::read_undecoded(int timeout_ms) {
    pollfd input{fd_, POLLIN, 0};
    if (poll(&input, 1, timeout_ms) <= 0) return;
    char buffer[64];
    ssize_t n = ::read(fd_, buffer, sizeof buffer);
    if (n <= 0) input_lost();
    pc.input.insert(pc.input.end(), buffer, buffer + n);
}

// While an answer of the terminal is awaited (an Esc sequence the user did not type), an Esc
// is given as long as a sequence is, so that an answer cut by the link never becomes an Esc
// key and text. A terminal that never answers delays an Esc only briefly after a large frame,
// as long as the wait for its answer lasts.
void InputPump::time_escapes() {
    const bool awaited = host_->answer_awaited(terminal_clock_ms());
    decoder_.escape_delay_ms = awaited ? std::max(escape_delay_ms_, KEY_SEQUENCE_TIMEOUT_MS) : escape_delay_ms_;
}

// Reads what has come (waiting up to `timeout_ms`), hands the answers to the host as they
// are read and appends the other events to `events`.
void InputPump::read_routing_answers(int timeout_ms, std::vector<InputEvent>& events) {
    time_escapes();
    std::vector<InputEvent> fresh;
    long arrived = 0;
    if (!read_terminal(fd_, decoder_, timeout_ms, fresh, arrived)) input_lost();
    for (const InputEvent& event : fresh) {
        if (event.kind == InputKind::ANSWER)
            host_->answered(event.answer, arrived);
        else
            events.push_back(event);
    }
    time_escapes();
}

// Puts the keys and pasted characters into pc.input, apart from the keys the presenter acts on
// itself and, while the terminal is too small to show the picture, every key the user could
// not see landing.
void InputPump::deliver(const std::vector<InputEvent>& events) {
    std::vector<std::uint8_t> bytes;
    for (const InputEvent& event : events) {
        switch (event.kind) {
            case InputKind::KEY:
                if (act_on_own_key(event.key, bytes)) break;
                [[fallthrough]];
            case InputKind::PASTE:
                if (host_->keys_shown()) dos_key_append(bytes, event.key);
                break;
            case InputKind::MOUSE:
                deliver_mouse(event, bytes);
                break;
            case InputKind::ANSWER:  // routed to the host as they were read
                break;
        }
    }
    queue_keys(bytes);
}

// A mouse event goes into pc.input after the keys read before it, with the screen cell of the
// terminal's cell it happened on; one outside the picture, or while the picture is not shown,
// is dropped.
void InputPump::deliver_mouse(const InputEvent& event, std::vector<std::uint8_t>& queued) {
    MouseCell cell;
    if (!host_->keys_shown() || !host_->screen_cell(event.row, event.col, cell)) return;
    queue_keys(queued);
    pc_mouse(event.key, cell.row, cell.col);
}

// Acts on `key` when it is one of the presenter's own keys that the program asked for: the
// interrupt throws away the keys read before it, queued or not (`queued`), as a terminal's own
// interrupt key flushes what was typed ahead; before the others those keys go into pc.input.
// False for any other key.
bool InputPump::act_on_own_key(KeyCode key, std::vector<std::uint8_t>& queued) {
    if (key == KC_CTRL_C && options_.interrupt) {
        queued.clear();
        pc.input.clear();
        interrupt_pending_ = true;
        options_.interrupt();
    } else if (key == KC_CTRL_Z && options_.suspend) {
        queue_keys(queued);
        host_->suspend();
    } else if (key == KC_CTRL_L && options_.repaint) {
        host_->repaint();
    } else {
        return false;
    }
    return true;
}

// The terminal hung up: nobody can type any more. End as a hang-up does.
void InputPump::input_lost() {
    terminal_give_back();
    std::signal(SIGHUP, SIG_DFL);
    std::raise(SIGHUP);
    std::_Exit(129);
}

}  // namespace quorin
