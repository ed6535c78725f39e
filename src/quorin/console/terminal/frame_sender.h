// SPDX-License-Identifier: MIT
// The presenter's side of the screen: brings the terminal up to date with the virtual PC
// (render, write), paced to what the terminal takes, holding a frame while the terminal cannot
// have taken the last one, and asking for and taking in the answers that measure the pace.
#pragma once

#include <string>

#include <quorin/console/keyboard.h>
#include <quorin/console/terminal/capabilities.h>
#include <quorin/console/terminal/key_decoder.h>
#include <quorin/console/terminal/output_pacing.h>
#include <quorin/console/terminal/renderer.h>
#include <quorin/console/terminal/viewport.h>

namespace quorin {

class InputPump;

// Bells closer together than this are one bell.
constexpr long FRAME_BELL_MERGE_MS = 100;

// When the presenter brings the terminal up to date: while the program waits for input, or in
// the middle of its drawing (a pause of an effect, a first look at the keyboard, the end).
enum class Moment { WAITING, DRAWING };

// How a flush goes to a terminal that takes output slowly. PACED: held while it has not taken
// the last frame. PASSING, a frame on the way to the next (the middle of an effect, which the
// next frame would only draw over): that, and held too when it would not reach the terminal
// before the next replaces it. NOW: at once, whatever the terminal (before it is given back).
enum class Send { PACED, PASSING, NOW };

class FrameSender {
public:
    // Draws in `mode` with what `caps` says the terminal can do; reads the terminal's answers
    // through `input` while the pacing waits for them.
    void begin(ColourMode mode, const TerminalCapabilities& caps, InputPump& input);

    // Brings the terminal up to date with the virtual PC, in one write where it fits, unless
    // `send` lets the pacing hold the frame, to merge with what comes next. A PASSING frame
    // stands for `passing_ms`, the pause after it. A view smaller than the screen follows the
    // cursor only while the program waits for input: the places the cursor passes while the
    // program draws would drag it about.
    void flush(Moment moment, Send send = Send::PACED, long passing_ms = PACING_LONG_MS);
    // Sends the held frame if the pacing now lets it go.
    void flush_held();
    // Whether a frame is held, and the milliseconds from `now_ms` until it goes even without
    // an answer (-1: it may go now).
    bool held() const { return held_; }
    // Whether the last flush held a PASSING frame because it would not reach the terminal within
    // its pause: the pause is then not worth waiting out.
    bool missed() const { return missed_; }
    int held_wait_ms(long now_ms) const { return pacing_.wait_ms(now_ms); }
    // Before a pause the user is meant to see, which counts from when the terminal has taken
    // what stands: a frame held goes out as soon as the pacing lets it, and then, on a terminal
    // that answers, the wait goes on until it has taken the frame (its answer came, or at its
    // pace it must have), however slow the line, so that a window opened and held is whole on
    // the screen before it closes. Keys typed meanwhile are read and delivered; an interrupt
    // ends the wait.
    void wait_until_taken();

    // The bell rings at `now_ms`: it goes out with the next frame, unless one went out less
    // than FRAME_BELL_MERGE_MS before (a run of refused keys, a paste into a full field).
    void ring_bell(long now_ms);
    // The next frame draws everything again.
    void repaint() { repaint_pending_ = true; }
    // Whether the terminal is too small for the picture (a message shows instead).
    bool too_small() const { return too_small_; }
    // The screen cell that the terminal's cell (row, col), from 0, shows now; false when it
    // shows none (the surround of the picture, or a message in its place).
    bool screen_cell(int row, int col, MouseCell& cell) const;

    // The answers to the requests sent with frames: an answer of `answer`'s kind came at
    // `arrived_ms`; whether one is awaited at `now_ms`; how long those owed are worth waiting
    // for before the terminal is given back.
    void answered(TerminalAnswer answer, long arrived_ms);
    bool answer_awaited(long now_ms) const { return pacing_.answer_awaited(now_ms); }
    long leaving_wait_ms(long now_ms) const { return pacing_.leaving_wait_ms(now_ms); }

private:
    bool pacing_holds();
    bool render(Moment moment, bool trial, long passing_ms, int& cells);
    void measure();

    InputPump* input_ = nullptr;
    ColourMode mode_ = ColourMode::COLOURS_16;
    TerminalTraits traits_{false, false, {}};
    TerminalShadow shadow_;
    std::string out_;
    int rows_ = SCREEN_ROWS, cols_ = SCREEN_COLS;
    TerminalView view_;
    OutputPacing pacing_;
    bool held_ = false;  // a frame waits for the terminal to take the last one
    Moment held_moment_ = Moment::DRAWING;
    Send held_send_ = Send::PACED;
    long held_passing_ms_ = PACING_LONG_MS;
    bool missed_ = false;
    bool too_small_ = false;
    bool repaint_pending_ = false;
    bool bell_pending_ = false;
    bool sync_output_asked_ = false;  // the terminal was asked whether it knows synchronized output
    long last_bell_ms_ = -FRAME_BELL_MERGE_MS;  // when the last bell was rung, sent or merged
};

}  // namespace quorin
