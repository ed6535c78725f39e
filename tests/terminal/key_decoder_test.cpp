#include "console/terminal/key_decoder.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace quorin {
namespace {

constexpr KeyCode ext(int scan) { return KeyCode(256 + scan); }

// Feeds `bytes` one at a time, `gap_ms` apart, and returns the keys that came out.
std::vector<KeyCode> decode(KeyDecoder& decoder, const std::string& bytes, long gap_ms = 0) {
    std::vector<KeyCode> keys;
    for (char c : bytes) key_decode(decoder, std::uint8_t(c), gap_ms, keys);
    return keys;
}

std::vector<KeyCode> decode(const std::string& bytes, long gap_ms = 0) {
    KeyDecoder decoder;
    return decode(decoder, bytes, gap_ms);
}

struct Case {
    const char* name;
    std::string bytes;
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
    {"osc reply ended by bel", "\x1b]11;rgb:0000/0000/0000\x07w", {'w'}},
    {"osc reply ended by st", "\x1b]11;rgb:ffff/ffff/ffff\x1b\\w", {'w'}},
    {"overlong sequence", "\x1b[" + std::string(200, '1') + "~r", {'r'}},
    {"sequence cut by a control byte", "\x1b[1\rs", {13, 's'}},
    {"keys back to back", "\x1b[A\x1bOPab\x1b[6~", {ext(0x48), ext(0x3B), 'a', 'b', ext(0x51)}},
};

TEST(KeyDecoder, EveryFormOfEveryKeyByteByByte) {
    for (const Case& c : KEY_TABLE) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(decode(c.bytes), c.keys);
        // A sequence split by the link (bytes a few milliseconds apart) decodes the same.
        EXPECT_EQ(decode(c.bytes, KEY_ESCAPE_DELAY_MS - 1), c.keys);
    }
}

TEST(KeyDecoder, LoneEscapeIsEscOnlyOnceTheDelayHasPassed) {
    KeyDecoder decoder;
    std::vector<KeyCode> keys = decode(decoder, "\x1b");
    EXPECT_TRUE(keys.empty());
    EXPECT_EQ(key_decoder_deadline(decoder), KEY_ESCAPE_DELAY_MS);
    key_decode_idle(decoder, KEY_ESCAPE_DELAY_MS - 1, keys);
    EXPECT_TRUE(keys.empty());
    key_decode_idle(decoder, KEY_ESCAPE_DELAY_MS, keys);
    EXPECT_EQ(keys, std::vector<KeyCode>{27});
    EXPECT_EQ(key_decoder_deadline(decoder), -1);
}

TEST(KeyDecoder, BytesAfterTheEscapeDelayAreKeysOfTheirOwn) {
    KeyDecoder decoder;
    std::vector<KeyCode> keys = decode(decoder, "\x1b");
    key_decode(decoder, '[', KEY_ESCAPE_DELAY_MS, keys);
    key_decode(decoder, 'A', 0, keys);
    EXPECT_EQ(keys, (std::vector<KeyCode>{27, '[', 'A'}));
}

TEST(KeyDecoder, TwoEscapesAreTwoEscKeys) {
    KeyDecoder decoder;
    std::vector<KeyCode> keys = decode(decoder, "\x1b\x1b");
    EXPECT_EQ(keys, std::vector<KeyCode>{27});
    key_decode_idle(decoder, KEY_ESCAPE_DELAY_MS, keys);
    EXPECT_EQ(keys, (std::vector<KeyCode>{27, 27}));
}

TEST(KeyDecoder, UnfinishedSequenceIsDroppedAfterItsTimeout) {
    KeyDecoder decoder;
    std::vector<KeyCode> keys = decode(decoder, "\x1b[1;");
    key_decode_idle(decoder, KEY_SEQUENCE_TIMEOUT_MS - 1, keys);
    EXPECT_EQ(key_decoder_deadline(decoder), KEY_SEQUENCE_TIMEOUT_MS);
    key_decode_idle(decoder, KEY_SEQUENCE_TIMEOUT_MS, keys);
    EXPECT_TRUE(keys.empty());
    EXPECT_EQ(decode(decoder, "5"), std::vector<KeyCode>{'5'});
}

TEST(KeyDecoder, TerminalDatabaseStringsAreRecognised) {
    KeyDecoder decoder;
    key_decoder_add(decoder, "\x1b[[Z", ext(0x85));  // a sequence the built-in forms do not know
    key_decoder_add(decoder, "\x7f", 'x');           // single bytes keep their fixed meaning
    EXPECT_EQ(decode(decoder, "\x1b[[Z\x7f"), (std::vector<KeyCode>{ext(0x85), 8}));
    key_decoder_clear(decoder);
    EXPECT_EQ(decode(decoder, "\x1b[[Z"), std::vector<KeyCode>{ext(0x85)});
}

TEST(KeyDecoder, DosFormOfKeys) {
    std::vector<std::uint8_t> bytes;
    for (KeyCode key : {KeyCode('a'), ext(0x48), KeyCode(0x82), ext(0x03)}) key_to_dos(key, bytes);
    EXPECT_EQ(bytes, (std::vector<std::uint8_t>{'a', 0, 0x48, 0x82, 0, 0x03}));
}

}  // namespace
}  // namespace quorin

namespace quorin {
namespace {

// Whatever bytes arrive (line noise, a binary file pasted), the decoder never keeps more than a
// sequence's worth, and once the link has been quiet it decodes the next key correctly.
TEST(KeyDecoder, RecoversFromAnyGarbage) {
    std::mt19937 random(7);
    for (int round = 0; round < 2000; ++round) {
        SCOPED_TRACE(round);
        KeyDecoder decoder;
        std::vector<KeyCode> keys;
        int length = 1 + int(random() % 40);
        for (int i = 0; i < length; ++i) {
            // Mostly the bytes sequences are made of, so that half-finished ones are common.
            static const std::string alphabet = "\x1b[O;~0123456789ABCDPQRSM<]\\\x07\xc3\xa9\x80\xe2";
            auto byte = std::uint8_t(random() % 3 ? alphabet[random() % alphabet.size()] : random() % 256);
            key_decode(decoder, byte, long(random() % 30), keys);
            ASSERT_LE(decoder.pending.size(), 70u);
        }
        for (KeyCode key : keys) ASSERT_TRUE(key > 0 && key < 512);
        key_decode_idle(decoder, KEY_SEQUENCE_TIMEOUT_MS, keys);
        keys.clear();
        key_decode(decoder, 0x1B, KEY_SEQUENCE_TIMEOUT_MS, keys);
        for (char c : std::string("[6~")) key_decode(decoder, std::uint8_t(c), 0, keys);
        EXPECT_EQ(keys, std::vector<KeyCode>{ext(0x51)});
    }
}

}  // namespace
}  // namespace quorin
