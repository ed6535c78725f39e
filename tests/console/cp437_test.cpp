// SPDX-License-Identifier: MIT
#include <quorin/console/cp437.h>

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace quorin {
namespace {

TEST(Cp437, EveryCodeIsOnePrintableGlyph) {
    std::set<char32_t> seen;
    for (int ch = 0; ch < 256; ++ch) {
        SCOPED_TRACE(ch);
        std::string text = cp437_utf8(std::uint8_t(ch));
        ASSERT_FALSE(text.empty());
        for (unsigned char byte : text) EXPECT_FALSE(byte < 0x20 || byte == 0x7F);
        char32_t cp = cp437_unicode(std::uint8_t(ch));
        EXPECT_FALSE(cp >= 0x80 && cp < 0xA0) << "C1 control";
        if (ch != 0x20) seen.insert(cp);  // 00h and 20h are both a blank
    }
    EXPECT_EQ(seen.size(), 255u) << "two codes share a glyph";
}

TEST(Cp437, KnownGlyphs) {
    struct {
        std::uint8_t ch;
        const char* utf8;
    } cases[] = {{0x00, " "},      {0x01, "\u263A"}, {0x0D, "\u266A"}, {0x1B, "\u2190"}, {0x41, "A"},
                 {0x7F, "\u2302"}, {0x80, "\u00C7"}, {0xB0, "\u2591"}, {0xC9, "\u2554"}, {0xDB, "\u2588"},
                 {0xE1, "\u00DF"}, {0xFE, "\u25A0"}, {0xFF, "\u00A0"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.ch));
        EXPECT_STREQ(cp437_utf8(c.ch), c.utf8);
    }
}

TEST(Cp437, UnicodeMapsBack) {
    for (int ch = 0x21; ch < 256; ++ch) {
        if (ch == 0x7F) continue;
        SCOPED_TRACE(ch);
        EXPECT_EQ(cp437_from_unicode(cp437_unicode(std::uint8_t(ch))), ch);
    }
    EXPECT_EQ(cp437_from_unicode(U'\u263A'), -1);
    EXPECT_EQ(cp437_from_unicode(U'\u263A', true), 0x01);
    EXPECT_EQ(cp437_from_unicode(U'\u20AC'), -1);
    EXPECT_EQ(cp437_from_unicode(U'\u03B2'), 0xE1);
}

// Every code's glyph, as UTF-8 text, converts to the code and back to the same text, alone and
// all together; 00h is a blank, as the screen shows it, and comes back as the space.
TEST(Cp437Text, EveryGlyphRoundTrips) {
    std::string all;
    for (int ch = 1; ch < 256; ++ch) {
        SCOPED_TRACE(ch);
        const std::string code(1, char(ch));
        const std::string glyph = utf8_from_cp437(code);
        EXPECT_EQ(glyph, cp437_utf8(std::uint8_t(ch)));
        EXPECT_EQ(cp437_from_utf8(glyph), code);
        all += code;
    }
    EXPECT_EQ(cp437_from_utf8(utf8_from_cp437(all)), all);
    EXPECT_EQ(utf8_from_cp437(std::string(1, '\0')), " ");
    EXPECT_EQ(cp437_from_utf8(utf8_from_cp437(std::string(1, '\0'))), " ");
}

TEST(Cp437Text, AccentedTextTakesItsCodes) {
    EXPECT_EQ(cp437_from_utf8("Gr\u00FC\u00DFe aus K\u00F6ln, \u00C5s \u00E0 \u00C9vian"),
              "Gr\x81\xE1" "e aus K\x94ln, \x8Fs \x85 \x90vian");
    EXPECT_EQ(utf8_from_cp437("Gr\x81\xE1" "e"), "Gr\u00FC\u00DFe");
    EXPECT_EQ(cp437_from_utf8("\u2554\u2550\u2557 \u03C0r\u00B2 \u00BD"), "\xC9\xCD\xBB \xE3r\xFD \xAB");
}

// A character without a glyph takes the caller's replacement, in its place, whatever its length
// in UTF-8; the characters around it keep theirs.
TEST(Cp437Text, UnmappedCharactersTakeTheReplacement) {
    const char* unmapped[] = {
        "\u20AC",      // euro sign
        "\u00A4",      // Latin-1, not in the code page
        "\u0100",      // A with macron
        "\u0080",      // a C1 control
        "\u4E2D",      // CJK
        "\uFFFD",      // the replacement character itself
        "\U0001F600",  // past the basic plane
    };
    for (const char* character : unmapped) {
        SCOPED_TRACE(character);
        EXPECT_EQ(cp437_from_utf8(std::string("a") + character + "b"), "a?b");
        EXPECT_EQ(cp437_from_utf8(std::string("a") + character + "b", '#'), "a#b");
        EXPECT_EQ(cp437_from_utf8(character, char(0xFE)), "\xFE");
    }
}

TEST(Cp437Text, ControlCharactersStayThemselves) {
    const std::string controls("\0\a\b\t\n\r\x1B\x7F", 8);
    EXPECT_EQ(cp437_from_utf8(controls), controls);
    EXPECT_EQ(cp437_from_utf8("one\ntwo"), "one\ntwo");
    // their pictures come out the other way, so that the text can be shown anywhere
    EXPECT_EQ(utf8_from_cp437("\n\x7F"), "\u25D9\u2302");
}

// Invalid UTF-8 is replaced, not refused: each byte that begins no well-formed character is one
// replacement, and what follows it is read afresh.
TEST(Cp437Text, EachByteOfInvalidUtf8TakesOneReplacement) {
    struct Case {
        std::string utf8, cp437;
    };
    const Case cases[] = {
        {"A\x80" "B", "A?B"},                     // a stray continuation byte
        {"\xC0\xAF", "??"},                       // an overlong form of '/'
        {"\xED\xA0\x80", "???"},                  // a UTF-16 surrogate
        {"\xF4\x90\x80\x80", "????"},             // past U+10FFFF
        {"\xE2\x82", "??"},                       // cut short by the end
        {"\xE2\x82" "A", "??A"},                  // and by a character
        {"\xC3\xFC", "??"},                       // Latin-1 where UTF-8 was due
        {"\xC3" "\xC3\xBC", "?\x81"},             // a lead byte, then a whole character
        {"\xFF\xFE", "??"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.utf8));
        EXPECT_EQ(cp437_from_utf8(c.utf8), c.cp437);
    }
}

}  // namespace
}  // namespace quorin
