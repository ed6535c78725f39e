// SPDX-License-Identifier: MIT
// UTF-8 as the program writes and reads it: every character written by utf8_append reads back
// whole, at the length of its range; what is not well-formed reads as single bytes.
#include <gtest/gtest.h>

#include <string>

#include <quorin/console/utf8.h>

namespace quorin {
namespace {

TEST(Utf8, CharactersWrittenAsUtf8ReadBackWholeAtEveryRangeBoundary) {
    struct Case {
        std::uint32_t code;
        std::size_t length;
    };
    const Case cases[] = {{0x00, 1},   {0x7F, 1},    {0x80, 2},     {0xFF, 2},      {0x7FF, 2},
                          {0x800, 3},  {0xD7FF, 3},  {0xE000, 3},   {0xFFFF, 3},    {0x10000, 4},
                          {0x10FFFF, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        std::string text = "a";
        utf8_append(text, c.code);
        ASSERT_EQ(text.size(), 1 + c.length);
        Utf8Char read = utf8_char(text, 1);
        EXPECT_TRUE(read.valid);
        EXPECT_EQ(read.code, c.code);
        EXPECT_EQ(read.length, c.length);
    }
}

TEST(Utf8, AByteThatBeginsNoWellFormedCharacterIsOneOfItsOwn) {
    const char* cases[] = {
        "\x80",              // a continuation byte without a lead
        "\xC0\xAF",          // overlong forms of '/'
        "\xE0\x80\xAF",
        "\xF0\x80\x80\xAF",
        "\xED\xA0\x80",      // a UTF-16 surrogate, U+D800
        "\xF4\x90\x80\x80",  // U+110000, past Unicode
        "\xF5\x80\x80\x80",
        "\xE2\x82",          // cut short by the end
        "\xE2\x82" "A",      // and by a character
        "\xFF",
    };
    for (const char* text : cases) {
        SCOPED_TRACE(testing::PrintToString(std::string(text)));
        Utf8Char read = utf8_char(text, 0);
        EXPECT_FALSE(read.valid);
        EXPECT_EQ(read.code, static_cast<unsigned char>(text[0]));
        EXPECT_EQ(read.length, 1u);
    }
}

}  // namespace
}  // namespace quorin
