// SPDX-License-Identifier: MIT
// The presenter's side of the keyboard: what the terminal sends, read as it arrives, each read
// stamped with its time, decoded, and routed: keys to the virtual PC's input, the terminal's
// answers to the frame sending, the presenter's own keys (interrupt, suspend, repaint) to
// their actions. Every read goes through here, so none can forget to time its escapes.
#pragma once

#include <cstdint>
#include <vector>

#include <quorin/console/keyboard.h>
#include <quorin/console/terminal/capabilities.h>
#include <quorin/console/terminal/key_decoder.h>
#include <quorin/console/terminal/terminal_presenter.h>

namespace quorin {

// The program's queue of keys (pc.input) is read ahead of only while it holds fewer bytes than
// this: the presenter's own keys act within the time the program takes for a queue's worth of
// keys, while the rest of a flood stays in the terminal.
constexpr std::size_t INPUT_LOOK_AHEAD_QUEUE = 16384;

// Milliseconds on a clock that only moves forward: the time base of the key decoder's reads
// and of the output pacing.
long terminal_clock_ms();

// What the input pumping needs of the rest of the presenter.
class InputHost {
public:
    // An answer the presenter asked for came, at `arrived_ms` as near as is known.
    virtual void answered(TerminalAnswer answer, long arrived_ms) = 0;
    // Whether an answer is awaited at `now_ms` (not given up on yet), and, before the terminal
    // is given back, how many milliseconds from `now_ms` the answers owed are worth waiting
    // for (0: none).
    virtual bool answer_awaited(long now_ms) const = 0;
    virtual long leaving_wait_ms(long now_ms) const = 0;
    // Whether the user can see keys land: false while the terminal is too small to show the
    // picture, when keys are dropped.
    virtual bool keys_shown() const = 0;
    // The screen cell that the terminal's cell (row, col), from 0, shows; false for none.
    virtual bool screen_cell(int row, int col, MouseCell& cell) const = 0;
    // Ctrl-Z and Ctrl-L, when the program asked for them.
    virtual void suspend() = 0;
    virtual void repaint() = 0;

protected:
    ~InputHost() = default;
};

class InputPump {
public:
    // Reads the terminal on `fd`, decoding the sequences of `caps` too, for `host`.
    void begin(InputHost& host, const TerminalOptions& options, const TerminalCapabilities& caps, int fd);

    // Waits up to `timeout_ms` (-1: no limit; no wait when keys read earlier are waiting) for
    // input, and delivers all that came: keys into pc.input, answers to the host.
    void read(int timeout_ms);
    // Reads what has come, waiting up to `timeout_ms`, for the terminal's answers; the keys
    // read with them wait for the next read.
    void take_answers(int timeout_ms);
    // Before the terminal goes back to the shell, its last answers are read here, for a while,
    // rather than arriving at the shell's prompt; keys read meanwhile go into pc.input as they
    // are.
    void await_answers();
    // The program has taken a whole key, and may be working through more already queued: now
    // and then, and while the queue is short, what has come since is read and delivered as
    // read() does, so that the presenter's own keys act when they are typed. A flood waits in
    // the terminal, not here.
    void key_taken();
    // Whether the interrupt has acted and the program has not waited for input since: it is on
    // its way to deal with it (to its end, for most programs), and its pauses meanwhile (the
    // rest of an effect, the effects of closing its windows) need not be waited out. The
    // presenter says when the program waits for input with nothing queued.
    bool interrupt_pending() const { return interrupt_pending_; }
    void program_waits() { interrupt_pending_ = false; }
    // Milliseconds from `now_ms` until the decoder has something to decide (a pending Esc),
    // or -1.
    long decoder_due_in_ms(long now_ms);
    // Once the terminal is given back: input is read as it comes, without decoding, waiting
    // up to `timeout_ms` (-1: no limit).
    void read_undecoded(int timeout_ms);

private:
    void time_escapes();
    void read_routing_answers(int timeout_ms, std::vector<InputEvent>& events);
    void deliver(const std::vector<InputEvent>& events);
    bool act_on_own_key(KeyCode key, std::vector<std::uint8_t>& queued);
    void deliver_mouse(const InputEvent& event, std::vector<std::uint8_t>& queued);
    [[noreturn]] void input_lost();

    InputHost* host_ = nullptr;
    TerminalOptions options_;
    int fd_ = 0;
    KeyDecoder decoder_;
    long escape_delay_ms_ = KEY_ESCAPE_DELAY_MS;
    std::vector<InputEvent> early_;  // events read while looking for the terminal's answers
    long looked_ahead_ms_ = 0;
    bool interrupt_pending_ = false;
};

}  // namespace quorin
