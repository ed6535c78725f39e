// SPDX-License-Identifier: MIT
// UTF-8 as quorin-cnf writes and reads it: every character written by utf8_append reads back
// whole, at the length of its range.
#include <gtest/gtest.h>

#include <string>

#include <quorin/app/cnf_text.h>
#include <quorin/console/utf8.h>

namespace quorin {
namespace {

TEST(CnfText, CharactersWrittenAsUtf8ReadBackWholeAtEveryRangeBoundary) {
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

}  // namespace
}  // namespace quorin
