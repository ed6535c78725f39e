// SPDX-License-Identifier: MIT
#include <quorin/console/terminal/key_decoder.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include <quorin/console/keyboard.h>

namespace quorin {
namespace {

// Feeds bytes to the terminal key decoder and checks the key, paste and answer events that come
// out. Some tests pass bytes singly with the gap before each, others pass whole reads and empty
// looks with their times, so delays are simulated and nothing sleeps. The decoder keeps unfinished
// bytes between calls: a test takes a fresh KeyDecoder for an independent case and keeps the same
// one to see what an earlier byte left behind. Extended keys are written as 256 plus the PC scan
// code, so up, scan code 0x48, is 328.
constexpr KeyCode ext(int scan) { return KeyCode(256 + scan); }

// The tables give what comes out as codes: keys and pasted characters as their key codes, the
// terminal's answer to the status request as STATUS_ANSWER. InputKinds tells the kinds apart.
constexpr KeyCode STATUS_ANSWER = -1;

// Flattening drops the difference between typed and pasted keys and maps every kind of answer to
// the same code, so a test that cares about kinds has to compare the events themselves.
std::vector<KeyCode> codes(const std::vector<InputEvent>& events) {
    std::vector<KeyCode> keys;
    for (const InputEvent& event : events) keys.push_back(event.kind == InputKind::ANSWER ? STATUS_ANSWER : event.key);
    return keys;
}

// The decoder is passed by reference, so a sequence begun in one call can be finished in the next.
// Nothing is flushed at the end: a trailing Esc stays pending and gives no event, which is why the
// table row for an empty paste ends in Esc but expects just the up arrow.
std::vector<InputEvent> decode_events(KeyDecoder& decoder, const std::string& bytes, long gap_ms = 0) {
    std::vector<InputEvent> events;
    // The gap counts before every byte, the first included. The cast keeps a byte such as 0xC3 at
    // 195 where char is signed.
    for (char c : bytes) key_decode(decoder, std::uint8_t(c), gap_ms, events);
    return events;
}

// Feeds `bytes` one at a time, `gap_ms` apart, and returns the keys that came out.
std::vector<KeyCode> decode(KeyDecoder& decoder, const std::string& bytes, long gap_ms = 0) {
    return codes(decode_events(decoder, bytes, gap_ms));
}

// A fresh decoder for each call keeps bytes left pending by one table row from leaking into the
// next.
std::vector<KeyCode> decode(const std::string& bytes, long gap_ms = 0) {
    KeyDecoder decoder;
    return decode(decoder, bytes, gap_ms);
}

struct Case {
    const char* name;
    // A std::string rather than a C string, because the row for ctrl-@ holds a NUL byte.
    std::string bytes;
    // In order of arrival; an empty list means that the bytes are swallowed without a key, as for
    // a UTF-8 character with no glyph.
    std::vector<KeyCode> keys;
};

// Every form of every key the layer knows, as the terminals in use send them.
const std::vector<Case> KEY_TABLE = {
    {"letter", "a", {'a'}},
    {"enter", "\r", {13}},
    {"line feed", "\n", {10}},
    {"backspace as DEL", "\x7f", {8}},
    {"backspace as BS", "\b", {8}},
    {"tab", "\t", {9}},
    {"ctrl-c is a key", "\x03", {3}},
    {"ctrl-@", std::string(1, '\0'), {ext(0x03)}},
    {"xterm up", "\x1b[A", {ext(0x48)}},
    {"xterm down", "\x1b[B", {ext(0x50)}},
    {"xterm right", "\x1b[C", {ext(0x4D)}},
    {"xterm left", "\x1b[D", {ext(0x4B)}},
    {"xterm home", "\x1b[H", {ext(0x47)}},
    {"xterm end", "\x1b[F", {ext(0x4F)}},
    {"application up", "\x1bOA", {ext(0x48)}},
    {"application home", "\x1bOH", {ext(0x47)}},
    {"application end", "\x1bOF", {ext(0x4F)}},
    {"xterm f1", "\x1bOP", {ext(0x3B)}},
    {"xterm f2", "\x1bOQ", {ext(0x3C)}},
    {"xterm f3", "\x1bOR", {ext(0x3D)}},
    {"xterm f4", "\x1bOS", {ext(0x3E)}},
    {"f5", "\x1b[15~", {ext(0x3F)}},
    {"f6", "\x1b[17~", {ext(0x40)}},
    {"f7", "\x1b[18~", {ext(0x41)}},
    {"f8", "\x1b[19~", {ext(0x42)}},
    {"f9", "\x1b[20~", {ext(0x43)}},
    {"f10", "\x1b[21~", {ext(0x44)}},
    {"f11", "\x1b[23~", {ext(0x85)}},
    {"f12", "\x1b[24~", {ext(0x86)}},
    {"vt220 home", "\x1b[1~", {ext(0x47)}},
    {"insert", "\x1b[2~", {ext(0x52)}},
    {"delete", "\x1b[3~", {ext(0x53)}},
    {"vt220 end", "\x1b[4~", {ext(0x4F)}},
    {"page up", "\x1b[5~", {ext(0x49)}},
    {"page down", "\x1b[6~", {ext(0x51)}},
    {"vt220 f1", "\x1b[11~", {ext(0x3B)}},
    {"vt220 f4", "\x1b[14~", {ext(0x3E)}},
    {"rxvt home", "\x1b[7~", {ext(0x47)}},
    {"rxvt end", "\x1b[8~", {ext(0x4F)}},
    {"rxvt ctrl-up", "\x1bOa", {ext(0x8D)}},
    {"rxvt shift-right", "\x1b[c", {ext(0x4D)}},
    {"rxvt ctrl-insert", "\x1b[2^", {ext(0x92)}},
    {"rxvt shift-page up", "\x1b[5$", {ext(0x49)}},
    {"rxvt ctrl-f1", "\x1b[11^", {ext(0x5E)}},
    {"linux f1", "\x1b[[A", {ext(0x3B)}},
    {"linux f5", "\x1b[[E", {ext(0x3F)}},
    {"shift-tab", "\x1b[Z", {ext(0x0F)}},
    {"xterm ctrl-right", "\x1b[1;5C", {ext(0x74)}},
    {"xterm alt-left", "\x1b[1;3D", {ext(0x9B)}},
    {"xterm shift-f1", "\x1b[1;2P", {ext(0x54)}},
    {"xterm ctrl-page up", "\x1b[5;5~", {ext(0x84)}},
    {"xterm alt-f10", "\x1b[21;3~", {ext(0x71)}},
    {"alt-x", "\x1bx", {ext(0x2D)}},
    {"alt-1", "\0331", {ext(0x78)}},
    {"alt-shift-p and alt-shift-x are alt keys, not strings", "\x1bPa\x1bXb", {ext(0x19), 'a', ext(0x2D), 'b'}},
    {"alt with a key of no code", "\x1b.q\x1b q", {'q', 'q'}},
    {"alt-backspace, alt-enter, alt-tab", "\x1b\x7f\x1b\b\x1b\r\x1b\t", {ext(0x0E), ext(0x0E), ext(0x1C), ext(0xA5)}},
    {"alt with a control key of no code", "\x1b\x01q", {'q'}},
    {"alt with a character outside ascii", "\x1b\xc3\xa9q\x1b\xe2\x96\x91r", {'q', 'r'}},
    {"keypad enter in application mode", "\x1bOM", {13}},
    {"utf-8 e acute", "\xc3\xa9", {0x82}},
    {"utf-8 light shade", "\xe2\x96\x91", {0xB0}},
    {"utf-8 nbsp", "\xc2\xa0", {0xFF}},
    {"utf-8 without a glyph", "\xe2\x82\xac", {}},
    {"utf-8 smiley is not ctrl-a", "\xe2\x98\xba", {}},
    {"utf-8 four bytes", "\xf0\x9f\x98\x80", {}},
    {"utf-8 cut short", "\303a", {'a'}},
    {"stray continuation byte", "\200b", {'b'}},
    {"x10 mouse report", "\x1b[M !!x", {'x'}},
    {"sgr mouse report", "\x1b[<0;10;5My", {'y'}},
    {"focus in and out", "\x1b[I\x1b[Oz", {'z'}},
    {"unknown vt220 key", "\x1b[99~q", {'q'}},
    {"unknown final", "\x1b[1;5Xq", {'q'}},
    {"alt-] is an alt key: what follows is typed, not swallowed as a string", "\x1b]11;x\x07w",
     {'1', '1', ';', 'x', 7, 'w'}},
    {"alt-_, alt-^ and alt-\\ are alt keys too", "\x1b_a\x1b^b\x1b\\c", {'a', 'b', 'c'}},
    {"alt-] just before the status answer leaves it an answer", "\x1b]\x1b[0nx", {STATUS_ANSWER, 'x'}},
    {"esc read with ctrl-c, ctrl-z or ctrl-l is that key", "\x1b\x03\x1b\x1a\x1b\x0c", {3, 26, 12}},
    {"esc O and a final no key sends is alt-o and that character", "\x1bOx\x1bOj", {KC_ALT_O, 'x', KC_ALT_O, 'j'}},
    {"esc O and a byte that ends no sequence is alt-o and that key", "\x1bO\r", {KC_ALT_O, 13}},
    {"overlong sequence", "\x1b[" + std::string(200, '1') + "~r", {'r'}},
    {"sequence cut by a control byte", "\x1b[1\rs", {13, 's'}},
    {"keys back to back", "\x1b[A\x1bOPab\x1b[6~", {ext(0x48), ext(0x3B), 'a', 'b', ext(0x51)}},
    {"the terminal's status report is no key", "\x1b[0n", {STATUS_ANSWER}},
    {"paste: control characters are dropped, Esc too",
     "\x1b[200~e:\\one\x1b" "e:\\two\r\n\t\x03\x7f\b\x1b[201~x",
     {'e', ':', '\\', 'o', 'n', 'e', 'e', ':', '\\', 't', 'w', 'o', 'x'}},
    {"paste: a key's sequence in it is text", "\x1b[200~\x1b[A\x1bOP\x1b[201~", {'[', 'A', 'O', 'P'}},
    {"paste: utf-8 typed, c1 controls dropped", "\x1b[200~\xc3\xa9\xc2\x85\xc2\x9b[B\x1b[201~", {0x82, '[', 'B'}},
    {"paste: Esc just before the end marker", "\x1b[200~a\x1b\x1b[201~\r", {'a', 13}},
    {"paste: an end marker cut short is text", "\x1b[200~a\x1b[20x\x1b[201~\r", {'a', '[', '2', '0', 'x', 13}},
    {"paste: the status report inside it", "\x1b[200~a\x1b[0nb\x1b[201~", {'a', STATUS_ANSWER, 'b'}},
    {"paste: empty, then keys act again", "\x1b[200~\x1b[201~\x1b[A\x1b", {ext(0x48)}},
};

TEST(KeyDecoder, EveryFormOfEveryKeyByteByByte) {
    for (const Case& c : KEY_TABLE) {
        SCOPED_TRACE(c.name);
        // With a gap of 0 no delay can expire, so this pass checks the recognition of the
        // sequences alone.
        EXPECT_EQ(decode(c.bytes), c.keys);
        // A sequence split by the link (bytes a few milliseconds apart) decodes the same.
        EXPECT_EQ(decode(c.bytes, KEY_ESCAPE_DELAY_MS - 1), c.keys);
    }
}

// Walks the decision about a single Esc through time: the byte gives nothing at once, because it
// may begin a sequence, and the limit tells the caller how long to wait. The bound is inclusive: a
// pause one millisecond short changes nothing, a pause of exactly the delay releases key 27.
TEST(KeyDecoder, LoneEscapeIsEscOnlyOnceTheDelayHasPassed) {
    KeyDecoder decoder;
    std::vector<InputEvent> events = decode_events(decoder, "\x1b");
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(key_decoder_pause_limit(decoder), KEY_ESCAPE_DELAY_MS);
    key_decode_pause(decoder, KEY_ESCAPE_DELAY_MS - 1, events);
    EXPECT_TRUE(events.empty());
    key_decode_pause(decoder, KEY_ESCAPE_DELAY_MS, events);
    // Comparing whole events also checks that Esc is released as a typed key, not a pasted one.
    EXPECT_EQ(events, std::vector<InputEvent>{InputEvent::typed(27)});
    // A limit of -1 means that nothing is pending, so no pause needs to be timed.
    EXPECT_EQ(key_decoder_pause_limit(decoder), -1);
}

// Here the pause is reported through the gap of the next byte, without a call to key_decode_pause.
// The expired Esc has to be settled before that byte is looked at; otherwise these three bytes
// would come out as the up arrow.
TEST(KeyDecoder, BytesAfterTheEscapeDelayAreKeysOfTheirOwn) {
    KeyDecoder decoder;
    std::vector<InputEvent> events = decode_events(decoder, "\x1b");
    key_decode(decoder, '[', KEY_ESCAPE_DELAY_MS, events);
    key_decode(decoder, 'A', 0, events);
    EXPECT_EQ(codes(events), (std::vector<KeyCode>{27, '[', 'A'}));
}

// The second Esc settles the first at once, without any delay, and then waits in its place as a
// possible start of a sequence. It needs a pause of its own before the second 27 appears.
TEST(KeyDecoder, TwoEscapesAreTwoEscKeys) {
    KeyDecoder decoder;
    std::vector<InputEvent> events = decode_events(decoder, "\x1b\x1b");
    EXPECT_EQ(codes(events), std::vector<KeyCode>{27});
    key_decode_pause(decoder, KEY_ESCAPE_DELAY_MS, events);
    EXPECT_EQ(codes(events), (std::vector<KeyCode>{27, 27}));
}

TEST(KeyDecoder, UnfinishedSequenceIsDroppedAfterItsTimeout) {
    KeyDecoder decoder;
    // The bytes stop inside the parameters, where no key can be told yet.
    std::vector<InputEvent> events = decode_events(decoder, "\x1b[1;");
    key_decode_pause(decoder, KEY_SEQUENCE_TIMEOUT_MS - 1, events);
    // After the bracket the longer sequence timeout applies instead of the escape delay, and a
    // pause short of it leaves the limit unchanged.
    EXPECT_EQ(key_decoder_pause_limit(decoder), KEY_SEQUENCE_TIMEOUT_MS);
    key_decode_pause(decoder, KEY_SEQUENCE_TIMEOUT_MS, events);
    EXPECT_TRUE(events.empty());
    // If the dropped bytes were still held, this 5 would be read as the modifier after the
    // semicolon and give no key. Coming out as a character, it shows that the decoder is back at
    // its start.
    EXPECT_EQ(decode(decoder, "5"), std::vector<KeyCode>{'5'});
}

TEST(KeyDecoder, TerminalDatabaseStringsAreRecognised) {
    KeyDecoder decoder;
    key_decoder_add(decoder, "\x1b[[Z", ext(0x85));  // a sequence the built-in forms do not know
    // The attempt to give DEL the meaning x must have no effect: the decode below still expects 8
    // for it.
    key_decoder_add(decoder, "\x7f", 'x');           // single bytes keep their fixed meaning
    EXPECT_EQ(decode(decoder, "\x1b[[Z\x7f"), (std::vector<KeyCode>{ext(0x85), 8}));
    // Clearing forgets the input in progress but keeps the added strings, as the next check shows
    // by decoding the same sequence again.
    key_decoder_clear(decoder);
    EXPECT_EQ(decode(decoder, "\x1b[[Z"), std::vector<KeyCode>{ext(0x85)});
}

// What the tables give as codes comes out as events of their kinds: keys, pasted characters
// and the terminal's answers, also when an answer comes in the middle of a paste.
TEST(KeyDecoder, InputKinds) {
    // One decoder takes the whole stream. The status answer between b and the accented letter must
    // not end the paste: that letter still comes out as pasted, and the arrow after the end marker
    // as typed.
    KeyDecoder decoder;
    const std::vector<InputEvent> expected = {
        InputEvent::typed('a'),         InputEvent::answered(TerminalAnswer::STATUS),
        InputEvent::pasted('b'),        InputEvent::answered(TerminalAnswer::STATUS),
        InputEvent::pasted(0x82),       InputEvent::typed(ext(0x48)),
    };
    EXPECT_EQ(decode_events(decoder, "a\x1b[0n\x1b[200~b\x1b[0n\xc3\xa9\x1b[201~\x1b[A"), expected);
}

// The answer to the question whether the terminal knows synchronized output: known when it
// reports the mode set or reset; not when it does not know it or has it fixed. Its '$' ends no
// rxvt key, and another mode's report is neither key nor answer.
TEST(KeyDecoder, SynchronizedOutputReports) {
    struct {
        const char* bytes;
        TerminalAnswer answer;
    } cases[] = {
        {"\x1b[?2026;1$y", TerminalAnswer::SYNC_OUTPUT},    {"\x1b[?2026;2$y", TerminalAnswer::SYNC_OUTPUT},
        {"\x1b[?2026;0$y", TerminalAnswer::NO_SYNC_OUTPUT}, {"\x1b[?2026;3$y", TerminalAnswer::NO_SYNC_OUTPUT},
        {"\x1b[?2026;4$y", TerminalAnswer::NO_SYNC_OUTPUT},
    };
    for (const auto& c : cases) {
        // PrintToString escapes the control bytes, so that a failing row does not send its
        // sequence to the terminal showing the log.
        SCOPED_TRACE(testing::PrintToString(std::string(c.bytes)));
        KeyDecoder decoder;
        // The q after the report shows that the report ends exactly at its y: nothing of it leaks
        // out as keys and nothing after it is swallowed.
        EXPECT_EQ(decode_events(decoder, std::string(c.bytes) + "q"),
                  (std::vector<InputEvent>{InputEvent::answered(c.answer), InputEvent::typed('q')}));
    }
    // A report about mode 25 is consumed whole, so q is all that comes out.
    EXPECT_EQ(decode("\x1b[?25;1$yq"), std::vector<KeyCode>{'q'});
    // The right mode with a state outside 0 to 4 is no answer either, and it too is consumed
    // whole.
    EXPECT_EQ(decode("\x1b[?2026;9$yq"), std::vector<KeyCode>{'q'});
    // Without the question mark, the dollar sign does end a key: this is the rxvt form of Shift
    // with page up, which gives the plain page up code, and q is then typed separately.
    EXPECT_EQ(decode("\x1b[5$q"), (std::vector<KeyCode>{ext(0x49), 'q'}));
}

// A read of the presenter (bytes that were waiting, and the time of the read) or a look that
// found the input empty.
struct Event {
    // A point on the case's own clock, which starts at 0, not a gap since the event before.
    long at_ms;
    std::string bytes;  // empty: the input was seen empty
};

// One timeline for a decoder: what the presenter read or found at which times, and the keys
// expected by its end. What is still pending after the last event is not flushed and so does not
// show in keys.
struct SplitCase {
    const char* name;
    // Replaces the decoder's default delay, so that the times in a row stay valid whatever the
    // default is.
    long escape_delay_ms;
    std::vector<Event> events;
    std::vector<KeyCode> keys;
};

// Replays a timeline through the two calls that take times. An expired delay has to come from a
// look that found the input empty: with a delay of 200, Esc at 0, an empty look at 150 and "[A" at
// 160 make an up arrow, whereas an empty look at 200 releases 27 before the next read.
std::vector<KeyCode> run_events(const SplitCase& c) {
    KeyDecoder decoder;
    // Set before the first byte is fed, because the wait for a pending Esc depends on it.
    decoder.escape_delay_ms = c.escape_delay_ms;
    std::vector<InputEvent> events;
    for (const Event& e : c.events) {
        // The empty string is the marker for a look, so a read of no bytes cannot be written in a
        // timeline.
        if (e.bytes.empty()) {
            key_decode_seen_empty(decoder, e.at_ms, events);
        } else {
            const auto* bytes = reinterpret_cast<const std::uint8_t*>(e.bytes.data());
            // The whole read goes in as one call with one time. Its bytes therefore have no gap
            // between them, and even a delay of 0 leaves "\x1b[A" a single key.
            key_decode_read(decoder, bytes, e.bytes.size(), e.at_ms, events);
        }
    }
    return codes(events);
}

// Keys given as runs of one key: {{'a', 3}, {'b', 1}} is a, a, a, b.
std::vector<KeyCode> runs(std::initializer_list<std::pair<KeyCode, std::size_t>> list) {
    std::vector<KeyCode> keys;
    // Appends count copies of the key, which keeps the row with 511 letters readable.
    for (auto [key, count] : list) keys.insert(keys.end(), count, key);
    return keys;
}

// Keys whose bytes come in more than one read. A busy program reads them late, but the input
// was not seen empty in between: they came together and decode as one key. Only a pause the
// presenter saw (the input empty for the escape delay) makes an Esc a key of its own.
const std::vector<SplitCase> SPLIT_TABLE = {
    {"arrow cut after Esc, the rest 40 ms later", 50,
     {{0, "\x1b"}, {1, ""}, {20, ""}, {39, ""}, {40, "[A"}, {41, ""}}, {ext(0x48)}},
    {"arrow cut after Esc, the program busy for 300 ms", 50,
     {{0, "x\x1b"}, {0, ""}, {300, "OA"}, {300, ""}}, {'x', ext(0x48)}},
    {"delete cut before its tilde, the program busy", 50, {{0, "\x1b[3"}, {0, ""}, {400, "~"}}, {ext(0x53)}},
    {"right arrow cut after the bracket, the program busy past the sequence timeout", 50,
     {{0, "\x1b["}, {0, ""}, {900, "C"}}, {ext(0x4D)}},
    {"burst of 600 bytes, Esc the last of the first read", 50,
     {{0, std::string(511, 'a') + "\x1b"}, {0, ""}, {250, "OA" + std::string(87, 'b')}, {250, ""}},
     runs({{'a', 511}, {ext(0x48), 1}, {'b', 87}})},
    {"bytes found after a look inside the delay still join the Esc", 50,
     {{0, "\x1b"}, {30, ""}, {200, "[B"}}, {ext(0x50)}},
    {"esc O alone is alt-o once the input was seen empty for the delay", 50,
     {{0, "\x1bO"}, {49, ""}, {50, ""}, {60, "x"}}, {KC_ALT_O, 'x'}},
    {"esc O and the rest of F1 read late, no pause seen in between", 50, {{0, "\x1bO"}, {0, ""}, {300, "P"}}, {KC_F1}},
    {"lone Esc once the input was seen empty for the delay", 50,
     {{0, "\x1b"}, {49, ""}, {50, ""}, {60, "[A"}, {60, ""}}, {27, '[', 'A'}},
    {"ESCDELAY 200: a 150 ms pause still joins", 200, {{0, "\x1b"}, {150, ""}, {160, "[A"}}, {ext(0x48)}},
    {"ESCDELAY 200: a 200 ms pause is Esc", 200, {{0, "\x1b"}, {200, ""}, {210, "x"}}, {27, 'x'}},
    {"ESCDELAY 0: bytes read together still make a key", 0,
     {{0, "\x1b[A"}, {0, ""}, {5, "\x1b"}, {5, ""}}, {ext(0x48), 27}},
    {"unfinished sequence dropped once the input was empty for its timeout", 50,
     {{0, "\x1b[1;"}, {499, ""}, {500, ""}, {510, "5"}}, {'5'}},
    {"paste split across reads, its end marker too", 50,
     {{0, "\x1b[200~a\x1b[2"}, {1, ""}, {2, "01~\r"}}, {'a', 13}},
    {"paste with its Esc at a read boundary", 50,
     {{0, "\x1b[200~a\x1b"}, {0, ""}, {300, "b\x1b[201~"}, {300, ""}}, {'a', 'b'}},
    {"paste whose end marker never comes ends after its bound", 50,
     {{0, "\x1b[200~ab"}, {KEY_PASTE_TIMEOUT_MS - 1, ""}, {KEY_PASTE_TIMEOUT_MS, ""}, {1100, "\r"}},
     {'a', 'b', 13}},
    {"paste still open before its bound", 50,
     {{0, "\x1b[200~ab"}, {KEY_PASTE_TIMEOUT_MS - 1, ""}, {KEY_PASTE_TIMEOUT_MS - 1, "\r\x1b"}}, {'a', 'b'}},
};

TEST(KeyDecoder, BytesSplitAcrossReadsAndLateArrivals) {
    for (const SplitCase& c : SPLIT_TABLE) {
        SCOPED_TRACE(c.name);
        // The decoder is created inside run_events, so the rows are independent and can be
        // reordered or added to freely.
        EXPECT_EQ(run_events(c), c.keys);
    }
}

// The due time is absolute, on the clock of the reads, so a caller can turn it into a wait by
// subtracting the present time.
TEST(KeyDecoder, DueTimeFollowsTheLastReadAndTheEscapeDelay) {
    KeyDecoder decoder;
    // A delay set here shows in the sum below, so the test does not depend on the default.
    decoder.escape_delay_ms = 80;
    std::vector<InputEvent> keys;
    // As with the pause limit, -1 means that there is nothing to wait for.
    EXPECT_EQ(key_decoder_due_at(decoder), -1);
    key_decode_read(decoder, reinterpret_cast<const std::uint8_t*>("\x1b"), 1, 1000, keys);
    // The read at 1000 plus the delay of 80 gives 1080.
    EXPECT_EQ(key_decoder_due_at(decoder), 1080);
    key_decode_read(decoder, reinterpret_cast<const std::uint8_t*>("["), 1, 1010, keys);
    // The bracket restarts the count from its own read at 1010 and changes the allowance to the
    // sequence timeout, since the input is now an unfinished sequence and no longer a possible
    // lone Esc.
    EXPECT_EQ(key_decoder_due_at(decoder), 1010 + KEY_SEQUENCE_TIMEOUT_MS);
}

// A value counts only if the whole string is a number from 0 to 10000. Anything else falls back to
// the default rather than being clamped or cut: 10001 does not become 10000, and "25ms" does not
// become 25.
TEST(KeyDecoder, EscapeDelayFromTheEnvironment) {
    struct {
        // nullptr stands for a variable that is not set; it and the empty string both give the
        // default.
        const char* value;
        long ms;
    } cases[] = {{nullptr, KEY_ESCAPE_DELAY_MS}, {"", KEY_ESCAPE_DELAY_MS}, {"10", 10}, {"0", 0},
                 {"250", 250}, {"10000", 10000}, {"10001", KEY_ESCAPE_DELAY_MS}, {"-5", KEY_ESCAPE_DELAY_MS},
                 {"25ms", KEY_ESCAPE_DELAY_MS}, {"99999999999999999999", KEY_ESCAPE_DELAY_MS}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value ? c.value : "unset");
        EXPECT_EQ(key_escape_delay(c.value), c.ms);
    }
}

// Every extended key the header names, from the sequences xterm sends with each modifier,
// against the PC's scan codes.
struct NamedForms {
    const char* sequence;  // "%d" is replaced by xterm's modifier parameter
    KeyCode names[4];      // plain, Shift, Ctrl, Alt
    int scans[4];
};

// Where a key has no Shift code of its own, the Shift column repeats the plain one: Shift with
// Home is expected as 0x47 again, while Shift with F1 has its own 0x54. Each sequence must hold
// exactly one %d, since it is used as a format with one argument.
const NamedForms NAMED_KEYS[] = {
    {"\x1b[1;%dP", {KC_F1, KC_SHIFT_F1, KC_CTRL_F1, KC_ALT_F1}, {0x3B, 0x54, 0x5E, 0x68}},
    {"\x1b[1;%dQ", {KC_F2, KC_SHIFT_F2, KC_CTRL_F2, KC_ALT_F2}, {0x3C, 0x55, 0x5F, 0x69}},
    {"\x1b[1;%dR", {KC_F3, KC_SHIFT_F3, KC_CTRL_F3, KC_ALT_F3}, {0x3D, 0x56, 0x60, 0x6A}},
    {"\x1b[1;%dS", {KC_F4, KC_SHIFT_F4, KC_CTRL_F4, KC_ALT_F4}, {0x3E, 0x57, 0x61, 0x6B}},
    {"\x1b[15;%d~", {KC_F5, KC_SHIFT_F5, KC_CTRL_F5, KC_ALT_F5}, {0x3F, 0x58, 0x62, 0x6C}},
    {"\x1b[17;%d~", {KC_F6, KC_SHIFT_F6, KC_CTRL_F6, KC_ALT_F6}, {0x40, 0x59, 0x63, 0x6D}},
    {"\x1b[18;%d~", {KC_F7, KC_SHIFT_F7, KC_CTRL_F7, KC_ALT_F7}, {0x41, 0x5A, 0x64, 0x6E}},
    {"\x1b[19;%d~", {KC_F8, KC_SHIFT_F8, KC_CTRL_F8, KC_ALT_F8}, {0x42, 0x5B, 0x65, 0x6F}},
    {"\x1b[20;%d~", {KC_F9, KC_SHIFT_F9, KC_CTRL_F9, KC_ALT_F9}, {0x43, 0x5C, 0x66, 0x70}},
    {"\x1b[21;%d~", {KC_F10, KC_SHIFT_F10, KC_CTRL_F10, KC_ALT_F10}, {0x44, 0x5D, 0x67, 0x71}},
    {"\x1b[23;%d~", {KC_F11, KC_SHIFT_F11, KC_CTRL_F11, KC_ALT_F11}, {0x85, 0x87, 0x89, 0x8B}},
    {"\x1b[24;%d~", {KC_F12, KC_SHIFT_F12, KC_CTRL_F12, KC_ALT_F12}, {0x86, 0x88, 0x8A, 0x8C}},
    {"\x1b[1;%dH", {KC_HOME, KC_HOME, KC_CTRL_HOME, KC_ALT_HOME}, {0x47, 0x47, 0x77, 0x97}},
    {"\x1b[1;%dA", {KC_UP, KC_UP, KC_CTRL_UP, KC_ALT_UP}, {0x48, 0x48, 0x8D, 0x98}},
    {"\x1b[5;%d~", {KC_PGUP, KC_PGUP, KC_CTRL_PGUP, KC_ALT_PGUP}, {0x49, 0x49, 0x84, 0x99}},
    {"\x1b[1;%dD", {KC_LEFT, KC_LEFT, KC_CTRL_LEFT, KC_ALT_LEFT}, {0x4B, 0x4B, 0x73, 0x9B}},
    {"\x1b[1;%dC", {KC_RIGHT, KC_RIGHT, KC_CTRL_RIGHT, KC_ALT_RIGHT}, {0x4D, 0x4D, 0x74, 0x9D}},
    {"\x1b[1;%dF", {KC_END, KC_END, KC_CTRL_END, KC_ALT_END}, {0x4F, 0x4F, 0x75, 0x9F}},
    {"\x1b[1;%dB", {KC_DOWN, KC_DOWN, KC_CTRL_DOWN, KC_ALT_DOWN}, {0x50, 0x50, 0x91, 0xA0}},
    {"\x1b[6;%d~", {KC_PGDN, KC_PGDN, KC_CTRL_PGDN, KC_ALT_PGDN}, {0x51, 0x51, 0x76, 0xA1}},
    {"\x1b[2;%d~", {KC_INS, KC_INS, KC_CTRL_INS, KC_ALT_INS}, {0x52, 0x52, 0x92, 0xA2}},
    {"\x1b[3;%d~", {KC_DEL, KC_DEL, KC_CTRL_DEL, KC_ALT_DEL}, {0x53, 0x53, 0x93, 0xA3}},
};

// Expands the 22 rows into 88 sequences, one for each key and modifier. The plain form is sent
// with an explicit parameter of 1, so this covers a spelling that differs from the short ones in
// KEY_TABLE.
TEST(KeyDecoder, EveryNamedKeyWithEveryModifier) {
    // xterm sends 1 plus the sum of Shift 1, Alt 2 and Ctrl 4. The order here has to follow the
    // columns of NamedForms, which is why 5 stands before 3.
    const int modifier_parameter[4] = {1, 2, 5, 3};  // none, Shift, Ctrl, Alt
    for (const NamedForms& key : NAMED_KEYS) {
        for (int form = 0; form < 4; ++form) {
            char sequence[16];
            // For the right arrow and form 2 this gives "\x1b[1;5C", which must decode to
            // KC_CTRL_RIGHT, scan code 0x74.
            std::snprintf(sequence, sizeof sequence, key.sequence, modifier_parameter[form]);
            SCOPED_TRACE(sequence + 1);
            // The header's constant is checked against the scan code first and the decoder against
            // the constant next, so a failure tells which of the two is wrong.
            EXPECT_EQ(key.names[form], ext(key.scans[form]));
            EXPECT_EQ(decode(sequence), std::vector<KeyCode>{key.names[form]});
        }
    }
}

TEST(KeyDecoder, EveryNamedAltKeyAndTheRest) {
    // Indexed by the letter's distance from a, so the order must stay alphabetical although the
    // scan codes follow the keyboard rows.
    const KeyCode letters[26] = {KC_ALT_A, KC_ALT_B, KC_ALT_C, KC_ALT_D, KC_ALT_E, KC_ALT_F, KC_ALT_G,
                                 KC_ALT_H, KC_ALT_I, KC_ALT_J, KC_ALT_K, KC_ALT_L, KC_ALT_M, KC_ALT_N,
                                 KC_ALT_O, KC_ALT_P, KC_ALT_Q, KC_ALT_R, KC_ALT_S, KC_ALT_T, KC_ALT_U,
                                 KC_ALT_V, KC_ALT_W, KC_ALT_X, KC_ALT_Y, KC_ALT_Z};
    // The PC numbers the letter keys row by row, from Q, from A and from Z.
    const std::string rows[3] = {"qwertyuiop", "asdfghjkl", "zxcvbnm"};
    // The scan code of the first key in each row; the others follow by position. The letter d is
    // at index 2 of the second row, so its code is 0x1E + 2 = 0x20.
    const int row_scan[3] = {0x10, 0x1E, 0x2C};
    for (int r = 0; r < 3; ++r) {
        for (std::size_t i = 0; i < rows[r].size(); ++i) {
            char letter = rows[r][i];
            KeyCode name = letters[letter - 'a'];
            SCOPED_TRACE(letter);
            EXPECT_EQ(name, ext(row_scan[r] + int(i)));
            EXPECT_EQ(decode(std::string("\x1b") + letter), std::vector<KeyCode>{name});
            // Esc O begins the sequences of application mode: Alt-Shift-O alone is Alt-O only
            // once the escape delay has passed (the split table).
            if (letter == 'o') continue;
            // The capital letter, which Alt with Shift sends, must give the same code as the small
            // one: Esc X and Esc x both mean KC_ALT_X.
            EXPECT_EQ(decode(std::string("\x1b") + char(letter - 'a' + 'A')), std::vector<KeyCode>{name});
        }
    }
    const struct {
        // The digits in the rows are separate literals because a hex escape takes in every hex
        // digit after it: written together, "\x1b1" would be one escape and not Esc followed by 1.
        const char* bytes;
        KeyCode name;
        int scan;
    } others[] = {
        {"\x1b" "1", KC_ALT_1, 0x78}, {"\x1b" "2", KC_ALT_2, 0x79}, {"\x1b" "3", KC_ALT_3, 0x7A},
        {"\x1b" "4", KC_ALT_4, 0x7B}, {"\x1b" "5", KC_ALT_5, 0x7C}, {"\x1b" "6", KC_ALT_6, 0x7D},
        {"\x1b" "7", KC_ALT_7, 0x7E}, {"\x1b" "8", KC_ALT_8, 0x7F}, {"\x1b" "9", KC_ALT_9, 0x80},
        {"\x1b" "0", KC_ALT_0, 0x81}, {"\x1b-", KC_ALT_MINUS, 0x82}, {"\x1b=", KC_ALT_EQUALS, 0x83},
        {"\x1b\x7f", KC_ALT_BACKSPACE, 0x0E}, {"\x1b\r", KC_ALT_ENTER, 0x1C}, {"\x1b\t", KC_ALT_TAB, 0xA5},
        {"\x1b[Z", KC_SHIFT_TAB, 0x0F}, {"\x1bOP", KC_F1, 0x3B}, {"\x1b[A", KC_UP, 0x48},
    };
    for (const auto& key : others) {
        SCOPED_TRACE(key.bytes + 1);
        EXPECT_EQ(key.name, ext(key.scan));
        EXPECT_EQ(decode(key.bytes), std::vector<KeyCode>{key.name});
    }
    // The string is built with an explicit length, since a literal holding just a NUL would
    // convert to an empty string and feed no byte at all.
    EXPECT_EQ(decode(std::string(1, '\0')), std::vector<KeyCode>{KC_CTRL_AT});
    EXPECT_EQ(KC_CTRL_AT, ext(0x03));
    // Single bytes that are keys by themselves. Both 8 and 0x7f mean backspace, because terminals
    // differ in which of them that key sends.
    const struct {
        char byte;
        KeyCode name;
    } characters[] = {{3, KC_CTRL_C}, {8, KC_BACKSPACE}, {0x7f, KC_BACKSPACE}, {9, KC_TAB},
                      {10, KC_LINE_FEED}, {13, KC_ENTER}};
    for (const auto& key : characters) EXPECT_EQ(decode(std::string(1, key.byte)), std::vector<KeyCode>{key.name});
}

}  // namespace
}  // namespace quorin

namespace quorin {
namespace {

// Whatever bytes arrive (line noise, a binary file pasted), the decoder never keeps more than a
// sequence's worth, and once the link has been quiet it decodes the next key correctly.
TEST(KeyDecoder, RecoversFromAnyGarbage) {
    // The fixed seed makes the same byte streams come up on every run, so a failing round number
    // in the trace can be reproduced.
    std::mt19937 random(7);
    for (int round = 0; round < 2000; ++round) {
        SCOPED_TRACE(round);
        // A new decoder for each round means that a failure depends on that round's bytes alone,
        // not on what earlier rounds left pending.
        KeyDecoder decoder;
        std::vector<InputEvent> keys;
        int length = 1 + int(random() % 40);
        for (int i = 0; i < length; ++i) {
            // Mostly the bytes sequences are made of, so that half-finished ones are common.
            static const std::string alphabet = "\x1b[O;~0123456789ABCDPQRSM<]\\\x07\xc3\xa9\x80\xe2";
            // Two bytes in three come from the alphabet and the rest from the full range 0 to 255.
            // The outer cast keeps the low eight bits, so the alphabet's bytes above 0x7f arrive
            // unchanged even where char is signed.
            auto byte = std::uint8_t(random() % 3 ? alphabet[random() % alphabet.size()] : random() % 256);
            // Gaps of 0 to 29 ms vary the timing as well as the bytes.
            key_decode(decoder, byte, long(random() % 30), keys);
            // Checked after every byte, not just at the end of a round, so that a buffer that
            // grows and is then emptied is caught too.
            ASSERT_LE(decoder.pending.size(), 70u);
        }
        // An answer carries no key to check. Every other event must lie from 1 to 511: characters
        // are below 256 and extended keys reach at most 256 + 255. Zero is excluded because ctrl-@
        // comes out as an extended key, 259.
        for (const InputEvent& event : keys) ASSERT_TRUE(event.kind == InputKind::ANSWER || (event.key > 0 && event.key < 512));
        key_decode_pause(decoder, KEY_SEQUENCE_TIMEOUT_MS, keys);
        // The pause may have released keys that were still pending from the garbage; they are
        // discarded so that the comparison below sees the next key alone.
        keys.clear();
        // The Esc arrives after a full sequence timeout, as on a link that has been quiet, and the
        // rest follows without a gap. Together they are page down, 256 + 0x51 = 337, and must come
        // out as one typed key with nothing before or after it.
        key_decode(decoder, 0x1B, KEY_SEQUENCE_TIMEOUT_MS, keys);
        for (char c : std::string("[6~")) key_decode(decoder, std::uint8_t(c), 0, keys);
        EXPECT_EQ(keys, std::vector<InputEvent>{InputEvent::typed(ext(0x51))});
    }
}

}  // namespace
}  // namespace quorin
