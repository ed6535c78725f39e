// SPDX-License-Identifier: MIT
#include <quorin/console/terminal/ascii_glyphs.h>

#include <gtest/gtest.h>

#include <string>

namespace quorin {
namespace {

// Tests the fallback for terminals without UTF-8: ascii_glyphs(), which builds a table of one
// ASCII character per code from a terminal's line-drawing description, and locale_is_utf8(), which
// judges the locale variables. text_of() reads the first byte of a table entry. The glyph tests
// pair it with the line_drawing flags, since the same byte means a line or a letter depending on
// the set it is sent in.
char text_of(const GlyphSet& glyphs, int ch) { return glyphs.text[std::size_t(ch)][0]; }

TEST(AsciiGlyphs, EveryCodeIsOnePrintableAsciiCharacter) {
    // The two ends of the range: xterm's full set and a description with nothing in it.
    for (const LineDrawing& set : {xterm_line_drawing(), LineDrawing{}}) {
        GlyphSet glyphs = ascii_glyphs(set);
        for (int ch = 0; ch < 256; ++ch) {
            SCOPED_TRACE(ch);
            EXPECT_GE(text_of(glyphs, ch), 0x20);
            EXPECT_LT(text_of(glyphs, ch), 0x7F);
            EXPECT_EQ(glyphs.text[std::size_t(ch)][1], '\0');
            if (ch >= 0x20 && ch < 0x7F) {
                EXPECT_EQ(text_of(glyphs, ch), ch) << "ASCII is itself";
            }
        }
    }
}

TEST(AsciiGlyphs, LinesThroughTheLineDrawingSetWhereTheTerminalHasThem) {
    GlyphSet xterm = ascii_glyphs(xterm_line_drawing());
    GlyphSet none = ascii_glyphs(LineDrawing{"qxlkmj", "", "", ""});  // pairs but no switches
    // Each pair is a line's letter, then the character the terminal wants for it: q gives 'Q', x
    // the byte B3h, l the control code 01h. Only the first is usable, so the checks at the end
    // expect '|' and '+' for the others.
    GlyphSet odd = ascii_glyphs(LineDrawing{"qQx\xb3l\x01", "\x1b)0", "\x0e", "\x0f"});
    // Single and double lines share a letter in the line-drawing set but can differ in plain
    // ASCII: C4h and CDh are both 'q', yet '-' and '='.
    struct {
        int ch;
        char xterm;  // sent in the line-drawing set
        char plain;  // without one
    } cases[] = {
        {0xC4, 'q', '-'}, {0xCD, 'q', '='}, {0xB3, 'x', '|'}, {0xBA, 'x', '|'}, {0xDA, 'l', '+'},
        {0xC9, 'l', '+'}, {0xBF, 'k', '+'}, {0xD9, 'j', '+'}, {0xC0, 'm', '+'}, {0xC3, 't', '+'},
        {0xB4, 'u', '+'}, {0xC2, 'w', '+'}, {0xC1, 'v', '+'}, {0xC5, 'n', '+'}, {0xCE, 'n', '+'},
        {0xB0, 'a', '#'}, {0xB2, 'a', '#'},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ch);
        EXPECT_TRUE(xterm.line_drawing[std::size_t(c.ch)]);
        EXPECT_EQ(text_of(xterm, c.ch), c.xterm);
        EXPECT_FALSE(none.line_drawing[std::size_t(c.ch)]);
        EXPECT_EQ(text_of(none, c.ch), c.plain);
    }
    EXPECT_EQ(xterm.enter, "\x1b(0");
    EXPECT_EQ(xterm.leave, "\x1b(B");
    EXPECT_TRUE(none.enter.empty() && none.leave.empty());
    // The solid block is '#', also where the terminal's set claims one (as the entries of
    // terminal multiplexers do, for an outer terminal that may lack it); letters are never
    // line drawing.
    EXPECT_FALSE(xterm.line_drawing[0xDB]);
    EXPECT_EQ(text_of(xterm, 0xDB), '#');
    // Offers the block and the horizontal line together, to show that only the block is refused.
    GlyphSet claims_block = ascii_glyphs(LineDrawing{"00qq", "", "\x1b(0", "\x1b(B"});
    EXPECT_FALSE(claims_block.line_drawing[0xDB]);
    EXPECT_EQ(text_of(claims_block, 0xDB), '#');
    EXPECT_TRUE(claims_block.line_drawing[0xC4]);
    // In code page 437 these are e with an acute accent and U with an umlaut; the base letter
    // stays.
    EXPECT_EQ(text_of(xterm, 0x82), 'e');
    EXPECT_EQ(text_of(xterm, 0x9A), 'U');
    EXPECT_FALSE(xterm.line_drawing[0x82] || xterm.line_drawing['q'] || xterm.line_drawing[0]);
    // A terminal's own character is used when it is printable ASCII, never a byte above 127 or
    // a control code.
    EXPECT_EQ(odd.enable, "\x1b)0");
    EXPECT_EQ(text_of(odd, 0xC4), 'Q');
    EXPECT_TRUE(odd.line_drawing[0xC4]);
    EXPECT_FALSE(odd.line_drawing[0xB3]);
    EXPECT_EQ(text_of(odd, 0xB3), '|');
    EXPECT_FALSE(odd.line_drawing[0xDA]);
    EXPECT_EQ(text_of(odd, 0xDA), '+');
}

TEST(AsciiGlyphs, LocaleIsUtf8WhenTheFirstVariableSetSaysSo) {
    // The variables rank LC_ALL, LC_CTYPE, LANG, and null means unset. An empty value is passed
    // over too: "" then "en_GB.UTF-8" is true, whereas "C" in LC_ALL decides against a UTF-8 LANG.
    struct {
        const char* lc_all;
        const char* lc_ctype;
        const char* lang;
        bool utf8;
    } cases[] = {
        {nullptr, nullptr, nullptr, false},          {nullptr, nullptr, "C", false},
        {nullptr, nullptr, "POSIX", false},          {nullptr, nullptr, "en_US.UTF-8", true},
        {nullptr, nullptr, "de_DE.utf8", true},      {nullptr, nullptr, "C.UTF-8", true},
        {nullptr, nullptr, "de_DE.ISO-8859-1", false}, {nullptr, nullptr, "de_DE", false},
        {"C", nullptr, "en_US.UTF-8", false},        {"", "en_GB.UTF-8", "C", true},
        {nullptr, "C", "en_US.UTF-8", false},        {"", "", "en_US.UTF-8", true},
    };
    for (const auto& c : cases) {
        // Unset shows as "-" and empty as nothing, so a failure tells them apart.
        SCOPED_TRACE(testing::Message() << (c.lc_all ? c.lc_all : "-") << " " << (c.lc_ctype ? c.lc_ctype : "-")
                                        << " " << (c.lang ? c.lang : "-"));
        EXPECT_EQ(locale_is_utf8(c.lc_all, c.lc_ctype, c.lang), c.utf8);
    }
}

}  // namespace
}  // namespace quorin
