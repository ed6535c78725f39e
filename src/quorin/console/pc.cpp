// SPDX-License-Identifier: MIT
#include <quorin/console/pc.h>

#include <algorithm>
#include <ctime>
#include <sys/time.h>

namespace quorin {

VirtualPc pc;
std::function<void()> headless_on_wait;

namespace {

constexpr std::int64_t DEFAULT_CLOCK_SECONDS = 1767268800;  // 1 January 2026 12:00:00 UTC

// A beep figure lasts 16 duration units; the bell rings once for switch-ons closer together.
constexpr long BELL_FIGURE_MICROSECONDS = 16 * TONE_UNIT_MICROSECONDS;

// Successive "no" answers of dos_key_waiting. Above zero it lets the presenter block; at
// HEADLESS_STARVATION it ends a headless wait.
long empty_answers_in_a_row = 0;

// 1,234,567 microseconds give second 1 and 234567 / 10000 = 23 hundredths. The settable clock is
// split as UTC, so its results do not depend on the machine's time zone.
std::tm broken_down_now(int& hundredths) {
    std::int64_t us = pc_clock_microseconds();
    std::time_t seconds = std::time_t(us / 1000000);
    hundredths = int(us % 1000000 / 10000);
    std::tm parts{};
    if (pc.clock.real)
        localtime_r(&seconds, &parts);
    else
        gmtime_r(&seconds, &parts);
    return parts;
}

// Does no bounds check: callers pass cells of a rectangle already clipped to the screen.
Cell* video_at(int row, int col) { return &pc.video[std::size_t(row * SCREEN_COLS + col)]; }

void blank_row(const Rect& r, int row, std::uint8_t attr) {
    for (int col = r.left; col <= r.right; ++col) *video_at(row, col) = Cell{' ', attr};
}

void copy_row(const Rect& r, int from, int to) {
    std::copy(video_at(from, r.left), video_at(from, r.right) + 1, video_at(to, r.left));
}

// Scrolls the clipped rectangle by `lines` rows, up (direction +1) or down (-1); lines 0, or
// at least the rectangle's height, blanks it.
void scroll(std::int16_t lines, std::int16_t attr, Rect r, int direction) {
    // The BIOS clips a scroll rectangle to the screen; a rectangle with nothing left does nothing.
    r = clipped(r, SCREEN_RECT);
    if (r.empty()) return;
    int height = r.height();
    int n = (lines <= 0 || lines >= height) ? height : lines;
    auto fill = std::uint8_t(attr);
    if (direction > 0) {
        // Copies from the top so that a row is read before it is overwritten: for rows 0 to 4 and
        // n = 2, rows 2, 3, 4 move to 0, 1, 2, then 3 and 4 are blanked.
        for (int row = r.top; row + n <= r.bottom; ++row) copy_row(r, row + n, row);
        for (int row = r.bottom - n + 1; row <= r.bottom; ++row) blank_row(r, row, fill);
    } else {
        // Must start at the bottom: with the same numbers, copying row 0 to 2 first would destroy
        // row 2 before it reached row 4.
        for (int row = r.bottom; row - n >= r.top; --row) copy_row(r, row - n, row);
        for (int row = r.top; row < r.top + n; ++row) blank_row(r, row, fill);
    }
}

// Measures by requested pauses, not the clock. After a ring at 0, a switch-on at 150000 is silent
// and one at 160000 rings. Silent ones do not move last_bell_at, so the interval runs from the
// last ring.
void speaker_switched_on() {
    bool first_of_figure =
        pc.last_bell_at < 0 || pc.slept_microseconds - pc.last_bell_at >= BELL_FIGURE_MICROSECONDS;
    if (!first_of_figure) return;
    pc.last_bell_at = pc.slept_microseconds;
    if (pc.presenter) pc.presenter->ring_bell();
}

}  // namespace

void pc_reset() {
    // Replacing the whole record also detaches the presenter, without calling its leave().
    pc = VirtualPc{};
    pc.video.fill(Cell{' ', 0x07});
    pc.clock.microseconds = DEFAULT_CLOCK_SECONDS * 1000000;
    headless_on_wait = nullptr;
    empty_answers_in_a_row = 0;
}

// The PC is in its start state before any code runs.
namespace {
// Must stay below `pc`, headless_on_wait and the counter: objects in one source file are
// initialised in order of definition, so the reset needs them constructed already.
const bool pc_initialised = (pc_reset(), true);
}

void bios_set_cursor(std::int16_t row, std::int16_t col) {
    pc.cursor_row = row;
    pc.cursor_col = col;
}

void bios_scroll_up(std::int16_t lines, std::int16_t attr, std::int16_t top, std::int16_t left,
                    std::int16_t bottom, std::int16_t right) {
    scroll(lines, attr, Rect{top, left, bottom, right}, +1);
}

void bios_scroll_down(std::int16_t lines, std::int16_t attr, std::int16_t top, std::int16_t left,
                      std::int16_t bottom, std::int16_t right) {
    scroll(lines, attr, Rect{top, left, bottom, right}, -1);
}

std::uint16_t bios_equipment_word() { return pc.equipment_word; }

std::uint8_t bios_ega_info() { return pc.ega_info; }

std::uint8_t port_in(std::uint16_t port) {
    std::uint8_t value = 0xFF;
    if (port == PORT_CRT_STATUS_COLOUR || port == PORT_CRT_STATUS_MONO) {
        // Flipping the bit on each read lets a loop that polls for either state end.
        pc.crt_status ^= 1;
        value = pc.crt_status;
    } else if (port == PORT_SPEAKER) {
        value = pc.speaker_port;
    }
    if (!pc.presenter) pc.port_log.push_back({port, value, false});
    return value;
}

void port_out(std::uint16_t port, std::uint8_t value) {
    if (!pc.presenter) pc.port_log.push_back({port, value, true});
    if (port == PORT_SPEAKER) {
        // The state before the write is needed to see a change from off to on; writing 3 over 3
        // starts no new figure.
        bool was_on = pc_speaker_sounding();
        pc.speaker_port = value;
        if (!was_on && pc_speaker_sounding()) speaker_switched_on();
    } else if (port == PORT_TIMER_CHANNEL2) {
        // Keeps the last two bytes, the older first: after 34h and then 12h the latch holds {34h,
        // 12h}.
        pc.timer_latch[0] = pc.timer_latch[1];
        pc.timer_latch[1] = value;
    }
}

// Both low bits are needed; 1 or 2 alone is silent.
bool pc_speaker_sounding() { return (pc.speaker_port & 3) == 3; }

bool dos_key_waiting() {
    if (!pc.input.empty()) {
        empty_answers_in_a_row = 0;
        return true;
    }
    if (pc.presenter) {
        // Reads the count before updating it, so the first "no" in a row passes false and later
        // ones pass true.
        pc.presenter->poll_input(empty_answers_in_a_row > 0);
        empty_answers_in_a_row = pc.input.empty() ? empty_answers_in_a_row + 1 : 0;
        return !pc.input.empty();
    }
    if (headless_on_wait) headless_on_wait();
    if (!pc.input.empty()) {
        empty_answers_in_a_row = 0;
        return true;
    }
    if (++empty_answers_in_a_row >= HEADLESS_STARVATION) {
        // Cleared before the throw, so whoever catches it can go on with a full allowance.
        empty_answers_in_a_row = 0;
        throw HeadlessStarved();
    }
    return false;
}

bool dos_key_waiting_now() {
    if (pc.input.empty()) {
        if (pc.presenter)
            pc.presenter->poll_input(false);
        else if (headless_on_wait)
            headless_on_wait();
    }
    // Cleared even after a "no", so a headless loop that asks only this function never throws
    // HeadlessStarved.
    empty_answers_in_a_row = 0;
    return !pc.input.empty();
}

// Takes one byte per call, so an extended key needs two calls.
std::uint8_t dos_read_key() {
    if (pc.input.empty()) {
        if (pc.presenter) {
            pc.presenter->wait_input();
        } else if (headless_on_wait) {
            headless_on_wait();
        }
        // Holds for a presenter too: if wait_input returns with nothing queued, this stops front()
        // from being called on an empty queue.
        if (pc.input.empty()) throw HeadlessStarved();
    }
    empty_answers_in_a_row = 0;
    std::uint8_t byte = pc.input.front();
    pc.input.pop_front();
    return byte;
}

std::uint8_t dos_read_discard() { return dos_read_key(); }

void dos_get_time(int& hour, int& minute, int& second, int& hundredths) {
    std::tm parts = broken_down_now(hundredths);
    hour = parts.tm_hour;
    minute = parts.tm_min;
    second = parts.tm_sec;
}

void dos_get_date(int& year, int& month, int& day) {
    int hundredths = 0;
    std::tm parts = broken_down_now(hundredths);
    // tm_year counts from 1900 and tm_mon from 0, so 126 and 0 become 2026 and 1.
    year = parts.tm_year + 1900;
    month = parts.tm_mon + 1;
    day = parts.tm_mday;
}

std::int64_t pc_clock_microseconds() {
    if (!pc.clock.real) return pc.clock.microseconds;
    timeval tv{};
    gettimeofday(&tv, nullptr);
    return std::int64_t(tv.tv_sec) * 1000000 + tv.tv_usec;
}

std::int32_t clock_seconds() { return std::int32_t(pc_clock_microseconds() / 1000000); }

void pc_sleep(long microseconds) {
    if (microseconds <= 0) return;
    // Counted with a presenter as well, because speaker_switched_on measures its interval by this
    // total.
    pc.slept_microseconds += microseconds;
    if (pc.presenter) pc.presenter->sleep(microseconds);
}

void pc_leave() {
    if (pc.presenter) pc.presenter->leave();
}

void pc_clock_set(std::int64_t seconds_since_1970, int hundredths) {
    pc.clock.real = false;
    pc.clock.microseconds = seconds_since_1970 * 1000000 + std::int64_t(hundredths) * 10000;
}

// Does not show while pc.clock.real is set, since readings then come from the system clock.
void pc_clock_advance(std::int64_t microseconds) { pc.clock.microseconds += microseconds; }

void pc_type(const std::vector<KeyCode>& keys) {
    for (KeyCode key : keys) dos_key_append(pc.input, key);
}

// The reader must also take the row and column bytes, or they would pass for typed characters.
void pc_mouse(KeyCode event, std::int16_t row, std::int16_t col) {
    dos_key_append(pc.input, event);
    pc.input.push_back(std::uint8_t(row));
    pc.input.push_back(std::uint8_t(col));
}

}  // namespace quorin
