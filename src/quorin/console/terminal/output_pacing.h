// SPDX-License-Identifier: MIT
// Output paced to what the terminal takes. On a slow line (a modem, a serial console, a
// congested connection) frames sent one after another queue up, and the screen keeps moving
// long after the program has finished. So a frame of many cells (until the pace is known; then
// a large one, or the first of a change) is followed by the status request, which the terminal
// answers only once it has taken everything before it; from the time that takes, the pacing
// knows how fast the terminal takes bytes. No frame is sent while an answer is awaited or
// while, at that pace, the terminal cannot have taken the last one: the frames drawn meanwhile
// merge, and the next one sent is the screen as it then stands.
// Pure: byte counts and times in milliseconds come in, decisions come out.
#pragma once

#include <array>
#include <cstddef>

namespace quorin {

// How long a frame waits for the answer before it is sent all the same. A terminal that has not
// answered yet (it may not know the request) is waited for PACING_FIRST_ANSWER_MS. One that has
// is waited for the round trip its last answer took and as long again, at least
// PACING_FIRST_ANSWER_MS and at most PACING_LOST_ANSWER_MS more: a lost answer (taken by
// another program, cut by the link) holds the screen no longer than that.
constexpr long PACING_FIRST_ANSWER_MS = 250;
constexpr long PACING_LOST_ANSWER_MS = 1000;
// The longest wait, before the terminal is given back, for the answers still owed: so that on a
// slow link they are taken in here rather than typed at the shell's prompt.
constexpr long PACING_LEAVING_MS = 2000;
// Answers to fewer bytes than this say little about the pace.
constexpr std::size_t PACING_MEASURED_BYTES = 48;
// A frame may go while the line still carries what this many milliseconds carry: on a fast
// terminal that is no wait at all, on a slow line a byte or two.
constexpr long PACING_SLACK_MS = 2;
// A frame in the middle of the program's drawing stands until the next replaces it: for the
// pause that follows it, or, when none is known, for this long. One that would not reach the
// terminal within that time is held, to merge with what comes next, and its pause is not waited
// out: the terminal could not have shown it meanwhile. No frame is larger than a repaint of the
// whole screen.
constexpr long PACING_LONG_MS = 250;
constexpr double PACING_LARGEST_FRAME = 16000;
// Once the pace is known to be fast, only frames of this many bytes ask again, and the first
// frame of many cells and at least PACING_MEASURED_BYTES after PACING_ASK_AGAIN_MS without a
// request (the first of a change, which shows a line that has slowed down meanwhile before the
// rest of the change follows it): the pace paces the rest. On a line seen to be slow every
// frame of many cells asks: each goes once the terminal has taken the last, and the pace is
// measured again with each, so that it follows the line as it slows down or speeds up.
constexpr std::size_t PACING_ASK_BYTES = 256;
constexpr long PACING_ASK_AGAIN_MS = 250;

class OutputPacing {
public:
    // Whether a frame may be sent at `now_ms`.
    bool may_send(long now_ms) const;
    // Whether a frame of `bytes`, of many cells or not, sent at `now_ms`, is to be followed by
    // the request.
    bool wants_answer(std::size_t bytes, bool many_cells, long now_ms) const {
        return many_cells && (bytes_per_ms_ <= 0 || slow_line() || bytes >= PACING_ASK_BYTES ||
                              (bytes >= PACING_MEASURED_BYTES && now_ms - asked_ms_ >= PACING_ASK_AGAIN_MS));
    }
    // `bytes` were sent at `now_ms`, followed by the status request when `asked`.
    void sent(std::size_t bytes, bool asked, long now_ms);
    // An answer came at `now_ms`.
    void answered(long now_ms);
    // Whether the terminal is known to take output so slowly that a frame may keep it busy for
    // longer than PACING_LONG_MS.
    bool slow_line() const { return bytes_per_ms_ > 0 && bytes_per_ms_ * PACING_LONG_MS < PACING_LARGEST_FRAME; }
    // Whether a frame that stands for `ms` may fail to reach the terminal in that time, at
    // `now_ms`: only then is a frame worth trying before it is sent. And whether one of `bytes`
    // reaches it in that time, behind what it still has to take.
    bool may_miss(long ms, long now_ms) const;
    bool reaches_within(std::size_t bytes, long ms, long now_ms) const;
    // Whether an answer is awaited at `now_ms` (not given up on yet).
    bool answer_awaited(long now_ms) const { return outstanding_ > 0 && now_ms - asked_ms_ < patience_ms(); }
    // Whether the terminal may still be taking what was sent, at `now_ms`: its answer is awaited,
    // or at its pace it cannot have taken all yet. A terminal that never answered is taken to
    // keep up.
    bool taking(long now_ms) const { return ever_answered_ && !may_send(now_ms); }
    // Milliseconds from `now_ms` until a frame may be sent even if no answer comes, or -1 when
    // one may be sent now.
    int wait_ms(long now_ms) const;
    // Before the terminal is given back: milliseconds from `now_ms` for which the answers still
    // owed are worth waiting for (0: none is owed, or it is given up on), PACING_LEAVING_MS at
    // the most.
    long leaving_wait_ms(long now_ms) const;

private:
    long patience_ms() const;
    // The fastest the terminal may be taking bytes at `now_ms` (0: not known): the pace last
    // measured, or less while the oldest answer owed is later than that pace allows.
    double pace(long now_ms) const;
    // Bytes the terminal has not taken yet at `now_ms`, at the pace last measured (none when
    // no pace is known: a terminal is taken as fast until it shows otherwise).
    double backlog(long now_ms) const;

    // A request whose answer is owed. Answers come in the order of the requests, so each answer
    // measures the pace from its own request, also while later ones are owed.
    struct Request {
        long asked_ms;
        double bytes_before;  // what the terminal had to take before answering it
        double sent_before;   // all bytes sent up to it
    };
    // The requests owed, oldest first. More than this many owed: the oldest answers are lost.
    static constexpr std::size_t MOST_OWED = 8;
    std::array<Request, MOST_OWED> owed_{};
    std::size_t outstanding_ = 0;
    long asked_ms_ = 0;  // when the last request went
    double sent_total_ = 0;
    bool ever_answered_ = false;
    long round_trip_ms_ = 0;  // from the last request answered to its answer
    double bytes_per_ms_ = 0;
    double backlog_bytes_ = 0;  // the backlog at backlog_ms_
    long backlog_ms_ = 0;
};

}  // namespace quorin
