// SPDX-License-Identifier: MIT
// Mouse reports through the key decoder: both forms byte by byte, what is dropped whole, reports
// split across reads and cut by pauses, and that decoding one allocates nothing.
#include <quorin/console/terminal/key_decoder.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include <quorin/console/keyboard.h>

namespace {
// Every allocation of the test program is counted, so that a test can say none happened.
std::atomic<long> allocations{0};
}  // namespace

// GCC, inlining these into their callers, takes the free() for a mismatch with the new it
// sees there; here new is malloc, so free is its match.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
void* operator new(std::size_t size) {
    ++allocations;
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

namespace quorin {
namespace {

// An X10 report: ESC [ M and the button, column and row (from 1), each plus 32.
std::string x10(int button, int col, int row) {
    return std::string("\x1b[M") + char(32 + button) + char(32 + col) + char(32 + row);
}

InputEvent mouse(KeyCode event, int row, int col) { return InputEvent::mouse(MouseReport{event, row, col}); }

std::vector<InputEvent> decode(KeyDecoder& decoder, const std::string& bytes) {
    std::vector<InputEvent> events;
    for (char c : bytes) key_decode(decoder, std::uint8_t(c), 0, events);
    return events;
}

KeyDecoder reporting() {
    KeyDecoder decoder;
    decoder.mouse_reports = true;
    return decoder;
}

struct ReportCase {
    const char* name;
    std::string bytes;
    std::vector<InputEvent> events;
};

// Each case ends with a key, which must come out after whatever the report gave.
const std::vector<ReportCase> REPORTS = {
    {"sgr left press, drag, release", "\x1b[<0;10;5M\x1b[<32;11;6M\x1b[<0;11;6mk",
     {mouse(KC_MOUSE_LEFT_DOWN, 4, 9), mouse(KC_MOUSE_LEFT_DRAG, 5, 10), mouse(KC_MOUSE_LEFT_UP, 5, 10),
      InputEvent::typed('k')}},
    {"sgr middle and right", "\x1b[<1;1;1M\x1b[<1;1;1m\x1b[<2;80;25M\x1b[<34;79;25M\x1b[<2;79;25mk",
     {mouse(KC_MOUSE_MIDDLE_DOWN, 0, 0), mouse(KC_MOUSE_MIDDLE_UP, 0, 0), mouse(KC_MOUSE_RIGHT_DOWN, 24, 79),
      mouse(KC_MOUSE_RIGHT_DRAG, 24, 78), mouse(KC_MOUSE_RIGHT_UP, 24, 78), InputEvent::typed('k')}},
    {"sgr wheel", "\x1b[<64;3;4M\x1b[<65;3;4Mk",
     {mouse(KC_MOUSE_WHEEL_UP, 3, 2), mouse(KC_MOUSE_WHEEL_DOWN, 3, 2), InputEvent::typed('k')}},
    {"sgr with shift, alt and ctrl held: the same events", "\x1b[<4;2;2M\x1b[<24;2;2m\x1b[<80;2;2Mk",
     {mouse(KC_MOUSE_LEFT_DOWN, 1, 1), mouse(KC_MOUSE_LEFT_UP, 1, 1), mouse(KC_MOUSE_WHEEL_UP, 1, 1),
      InputEvent::typed('k')}},
    {"sgr far beyond the screen: the cell as sent", "\x1b[<0;300;120Mk",
     {mouse(KC_MOUSE_LEFT_DOWN, 119, 299), InputEvent::typed('k')}},
    {"sgr of no event of ours, dropped whole: sideways wheel, move without a button, button 8",
     "\x1b[<66;1;1M\x1b[<35;1;1M\x1b[<128;1;1Mk", {InputEvent::typed('k')}},
    {"sgr in a shape of no report, dropped whole",
     "\x1b[<0;1M\x1b[<0;1;1;1M\x1b[<0:1;1;1M\x1b[<0;99999;1M\x1b[<0;1;0M\x1b[<0;1;1Xk", {InputEvent::typed('k')}},
    {"sgr cut by a control byte: that byte is a key", "\x1b[<0;1\rk", {InputEvent::typed(13), InputEvent::typed('k')}},
    {"x10 press, drag, release of the button pressed", x10(0, 10, 5) + x10(32, 12, 5) + x10(3, 12, 5) + "k",
     {mouse(KC_MOUSE_LEFT_DOWN, 4, 9), mouse(KC_MOUSE_LEFT_DRAG, 4, 11), mouse(KC_MOUSE_LEFT_UP, 4, 11),
      InputEvent::typed('k')}},
    {"x10 right button, wheel, a release with nothing pressed", x10(2, 1, 1) + x10(3, 1, 1) + x10(3, 1, 1) +
     x10(64, 2, 2) + x10(65, 2, 2) + "k",
     {mouse(KC_MOUSE_RIGHT_DOWN, 0, 0), mouse(KC_MOUSE_RIGHT_UP, 0, 0), mouse(KC_MOUSE_WHEEL_UP, 1, 1),
      mouse(KC_MOUSE_WHEEL_DOWN, 1, 1), InputEvent::typed('k')}},
    {"x10 beyond column 95: raw bytes of 128 and more", x10(0, 150, 100) + x10(0, 223, 5) + "k",
     {mouse(KC_MOUSE_LEFT_DOWN, 99, 149), mouse(KC_MOUSE_LEFT_DOWN, 4, 222), InputEvent::typed('k')}},
    // Column 100 as UTF-8 (mode 1005): C2 84 for 132; column and row both; the row alone.
    {"utf-8 coordinates, never asked for, dropped whole",
     "\x1b[M \xc2\x84%\x1b[M \xc2\x84\xc2\x90\x1b[M %\xc2\x90k", {mouse(KC_MOUSE_LEFT_DOWN, 161, 4), InputEvent::typed('k')}},
    {"urxvt's decimal form, never asked for, dropped whole", "\x1b[32;10;5M\x1b[35;1;1Mk", {InputEvent::typed('k')}},
};

TEST(MouseDecoder, BothFormsByteByByte) {
    for (const ReportCase& c : REPORTS) {
        SCOPED_TRACE(c.name);
        KeyDecoder decoder = reporting();
        EXPECT_EQ(decode(decoder, c.bytes), c.events);
        EXPECT_EQ(decoder.state, DecoderState::GROUND);
    }
}

// Reports come only when asked for; one that comes all the same (left on by another program)
// is dropped whole, never typed.
TEST(MouseDecoder, ReportsNotAskedForAreDroppedWhole) {
    for (const ReportCase& c : REPORTS) {
        SCOPED_TRACE(c.name);
        KeyDecoder decoder;
        std::vector<InputEvent> keys;
        for (const InputEvent& event : c.events)
            if (event.kind != InputKind::MOUSE) keys.push_back(event);
        EXPECT_EQ(decode(decoder, c.bytes), keys);
    }
}

// A read of the presenter (the bytes waiting, at a time) or a look that found the input empty.
struct Read {
    long at_ms;
    std::string bytes;  // empty: the input was seen empty
};

struct SplitCase {
    const char* name;
    std::vector<Read> reads;
    std::vector<InputEvent> events;
};

const InputEvent CLICK = mouse(KC_MOUSE_LEFT_DOWN, 4, 9);
const std::string CLICK_BYTES = "\x1b[<0;10;5M";

const std::vector<SplitCase> SPLITS = {
    {"sgr split in three reads, the program busy", {{0, "\x1b[<0"}, {0, ""}, {300, ";10;"}, {300, ""}, {700, "5M"}},
     {CLICK}},
    {"x10 split after its introducer and in its raw bytes",
     {{0, "\x1b[M"}, {0, ""}, {20, " *"}, {20, ""}, {40, "%k"}}, {CLICK, InputEvent::typed('k')}},
    {"report split after its Esc, the rest before the delay", {{0, "\x1b"}, {30, ""}, {40, "[<0;10;5M"}}, {CLICK}},
    // The link paused longer than the Esc delay after the report's Esc: the Esc is gone as a key,
    // but the rest, coming in one piece, is still the report, never text.
    {"report cut by the Esc delay", {{0, "\x1b"}, {60, ""}, {300, "[<0;10;5Mk"}},
     {InputEvent::typed(27), CLICK, InputEvent::typed('k')}},
    {"x10 report cut by the Esc delay", {{0, "\x1b"}, {60, ""}, {300, "[M *%k"}},
     {InputEvent::typed(27), CLICK, InputEvent::typed('k')}},
    {"typed after Esc: [ and < that came apart are keys",
     {{0, "\x1b"}, {60, ""}, {300, "["}, {300, ""}, {400, "<"}},
     {InputEvent::typed(27), InputEvent::typed('['), InputEvent::typed('<')}},
    {"typed after Esc: [ and another key together", {{0, "\x1b"}, {60, ""}, {300, "[A"}},
     {InputEvent::typed(27), InputEvent::typed('['), InputEvent::typed('A')}},
    // A report cut inside its numbers by a pause past the sequence timeout is dropped; its tail,
    // when it comes in one piece, is dropped too, and what follows it is decoded.
    {"report cut in its numbers, the tail later", {{0, "\x1b[<0;1"}, {500, ""}, {900, "0;5Mk"}},
     {InputEvent::typed('k')}},
    {"report cut after its last number, the final later", {{0, "\x1b[<0;10;5"}, {500, ""}, {900, "M"}, {900, "m"}},
     {InputEvent::typed('m')}},
    {"report cut, then keys that are no tail", {{0, "\x1b[<0;1"}, {500, ""}, {900, "ab"}},
     {InputEvent::typed('a'), InputEvent::typed('b')}},
    {"report cut, digits typed long after", {{0, "\x1b[<0;1"}, {500, ""}, {4000, ""}, {5000, "12"}},
     {InputEvent::typed('1'), InputEvent::typed('2')}},
    {"report cut right after its introducer", {{0, "\x1b[<"}, {500, ""}, {900, "0;10;5Mk"}}, {InputEvent::typed('k')}},
    // The same for the X10 form: its raw bytes, printable characters mostly, are dropped as far
    // as the report has them left, never typed. A byte below 32 is none of them.
    {"x10 cut after its introducer, the tail later", {{0, "\x1b[M"}, {500, ""}, {900, " *%k"}},
     {InputEvent::typed('k')}},
    {"x10 cut in its raw bytes, the tail later", {{0, "\x1b[M *"}, {500, ""}, {900, "%k"}}, {InputEvent::typed('k')}},
    {"x10 cut, its tail over two reads with no pause between",
     {{0, "\x1b[M "}, {500, ""}, {900, "*"}, {900, "%k"}}, {InputEvent::typed('k')}},
    {"x10 cut, its tail cut again: what comes after the second pause is typed",
     {{0, "\x1b[M "}, {500, ""}, {900, "*"}, {950, ""}, {1000, "ab"}}, {InputEvent::typed('a'), InputEvent::typed('b')}},
    {"x10 cut, then a control key", {{0, "\x1b[M "}, {500, ""}, {900, "\rk"}},
     {InputEvent::typed(13), InputEvent::typed('k')}},
    {"x10 cut, keys typed long after", {{0, "\x1b[M "}, {500, ""}, {4000, ""}, {5000, "ab"}},
     {InputEvent::typed('a'), InputEvent::typed('b')}},
    {"x10 cut after the Esc delay gave out its Esc, then cut again",
     {{0, "\x1b"}, {60, ""}, {300, "[M "}, {800, ""}, {1000, "*%k"}}, {InputEvent::typed(27), InputEvent::typed('k')}},
    {"x10 cut, its tail whole, then a whole report", {{0, "\x1b[M "}, {500, ""}, {900, "*%" + x10(0, 10, 5)}},
     {CLICK}},
    // Cut between "ESC [" and the rest: "<" or "M" with more of a report in the same piece is
    // that report's tail; alone, or with a byte no report has there, it is a key.
    {"sgr cut after ESC [, the rest later", {{0, "\x1b["}, {500, ""}, {900, "<0;10;5Mk"}}, {InputEvent::typed('k')}},
    {"x10 cut after ESC [, the rest later", {{0, "\x1b["}, {500, ""}, {900, "M *%k"}}, {InputEvent::typed('k')}},
    {"ESC [ cut, then < alone", {{0, "\x1b["}, {500, ""}, {900, "<"}, {950, ""}}, {InputEvent::typed('<')}},
    {"ESC [ cut, then M alone", {{0, "\x1b["}, {500, ""}, {900, "M"}, {950, ""}}, {InputEvent::typed('M')}},
    {"ESC [ cut, then < and a letter", {{0, "\x1b["}, {500, ""}, {900, "<a"}},
     {InputEvent::typed('<'), InputEvent::typed('a')}},
    {"ESC [ cut, then M and Enter", {{0, "\x1b["}, {500, ""}, {900, "M\r"}},
     {InputEvent::typed('M'), InputEvent::typed(13)}},
    {"ESC [ cut, then the rest of an arrow: typed, as for any key cut there",
     {{0, "\x1b["}, {500, ""}, {900, "A"}}, {InputEvent::typed('A')}},
    {"ESC [ cut, then < typed long after", {{0, "\x1b["}, {500, ""}, {4000, ""}, {5000, "<1"}},
     {InputEvent::typed('<'), InputEvent::typed('1')}},
};

TEST(MouseDecoder, ReportsSplitAcrossReadsAndCutByPauses) {
    for (const SplitCase& c : SPLITS) {
        SCOPED_TRACE(c.name);
        KeyDecoder decoder = reporting();
        std::vector<InputEvent> events;
        for (const Read& r : c.reads) {
            if (r.bytes.empty()) {
                key_decode_seen_empty(decoder, r.at_ms, events);
            } else {
                const auto* bytes = reinterpret_cast<const std::uint8_t*>(r.bytes.data());
                key_decode_read(decoder, bytes, r.bytes.size(), r.at_ms, events);
            }
        }
        EXPECT_EQ(events, c.events);
    }
}

TEST(MouseDecoder, DecodingAReportAllocatesNothing) {
    KeyDecoder decoder = reporting();
    std::vector<InputEvent> events;
    events.reserve(16);
    const std::string reports = CLICK_BYTES + "\x1b[<35;1;1M\x1b[<0;1234;567m" + x10(0, 200, 100) + x10(3, 1, 1) +
                                "\x1b[M \xc2\x84%" + "\x1b[<64;10;5M";
    const long before = allocations;
    for (char c : reports) key_decode(decoder, std::uint8_t(c), 0, events);
    EXPECT_EQ(allocations - before, 0);
    EXPECT_EQ(events.size(), 5u);
}

}  // namespace
}  // namespace quorin
