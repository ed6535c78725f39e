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

}  // namespace
}  // namespace quorin
