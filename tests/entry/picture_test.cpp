// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include <quorin/entry/picture.h>
#include "entry_fixture.h"
#include <quorin/output/cursor.h>
#include "support/child_process.h"

namespace quorin::test {
namespace {

using PictureTest = EntryTest;

// Exercises the picture layer from single characters up to drawn fields. The character tests fix
// which keys a picture position takes. text_edit_bounds and number_layout leave their answers in
// shared variables, so the tests read those right after the call. number_format fills a caller's
// buffer and number_show draws the same layout on the screen. getsay joins these steps: it changes
// the caller's value in place and then shows it, which is why its tests check both the buffer and
// the cells.
TEST_F(PictureTest, EntryCharactersAndWhatEachAccepts) {
    for (char p : std::string("#9AXax")) EXPECT_EQ(picture_entry_char(p), p);
    for (char p : std::string("/-.,$* Bz0")) EXPECT_EQ(picture_entry_char(p), 0) << p;
    struct Case {
        KeyCode key;
        // No row lists #, so the loop also checks that picture_accepts refuses these keys for #,
        // although picture_entry_char counts # as an entry character.
        const char* accepted_by;  // among 9 A a X x #
    };
    // 256 + 'a' is 353, whose low byte is 97 again, so it must be accepted exactly like a plain
    // 'a'.
    const Case cases[] = {
        {'0', "9Xx"}, {'9', "9Xx"}, {'a', "AaXx"}, {'Z', "AaXx"}, {' ', "Xx"}, {'/', "Xx"},
        {127, "Xx"},  {128, ""},    {0xE9, ""},    {256 + 'a', "AaXx"},  // only the low byte counts
    };
    for (const Case& c : cases) {
        for (char p : std::string("9AaXx#")) {
            SCOPED_TRACE(testing::Message() << "key " << c.key << " picture " << p);
            EXPECT_EQ(picture_accepts(c.key, p), std::strchr(c.accepted_by, p) != nullptr);
        }
    }
}

TEST_F(PictureTest, NumericPictureHoldsAHashAnywhere) {
    EXPECT_EQ(picture_is_numeric("###.##"), 1);
    EXPECT_EQ(picture_is_numeric("$$9#"), 1);
    EXPECT_EQ(picture_is_numeric("999-99"), 0);
    EXPECT_EQ(picture_is_numeric(""), 0);
    EXPECT_EQ(text_is_blank(""), 1);
    EXPECT_EQ(text_is_blank("   "), 1);
    EXPECT_EQ(text_is_blank("  . "), 0);
}

TEST_F(PictureTest, DefaultPictureIsLowerXOverTheValueAndReportsShortage) {
    // The caller owns the returned picture and releases it with std::free. An empty value gives an
    // empty string, so a null pointer means only that memory ran out.
    char* picture = picture_default("abcd");
    ASSERT_NE(picture, nullptr);
    EXPECT_STREQ(picture, "xxxx");
    std::free(picture);
    picture = picture_default("");
    ASSERT_NE(picture, nullptr);
    EXPECT_STREQ(picture, "");
    std::free(picture);
    picture_default_fail = 1;
    EXPECT_EQ(picture_default("abcd"), nullptr);
    entry_reset();
    EXPECT_EQ(picture_default_fail, 0);
}

TEST_F(PictureTest, TextEditBoundsFindFirstAndLastEntryWithinTheShorter) {
    struct Case {
        const char* value;
        const char* picture;
        // Both count from 0, and both are -1 when no entry position lies within the shorter of
        // value and picture.
        std::int16_t first, last;
    };
    const Case cases[] = {
        {"12/45/78", "99/99/99", 0, 7},
        {"(555)123", "(999)999", 1, 7},
        {"abc", "XXXXXX", 0, 2},       // the value is shorter
        {"abcdef", "-XX", 1, 2},       // the picture is shorter
        {"abc", "---", -1, -1},        // no entry position at all
        {"ab", "--XX", -1, -1},        // entry positions only beyond the value
        {"", "XX", -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.value << " / " << c.picture);
        text_edit_bounds(c.value, c.picture);
        EXPECT_EQ(edit_first, c.first);
        EXPECT_EQ(edit_pos, c.first);
        EXPECT_EQ(edit_last, c.last);
    }
}

TEST_F(PictureTest, NumberLayoutFindsIntegerLengthAndPointColumn) {
    struct Case {
        const char* value;
        const char* picture;
        // The integer length is taken from the value and the point column from the picture: "
        // 5.2" has 3 characters before its point, while "$$##" has no point and gives its length,
        // 4. A value without a point counts whole.
        std::int16_t int_len, point_col;
    };
    const Case cases[] = {
        {"   .00", "###.##", 3, 3},
        {"  5.2", "$$##", 3, 4},     // value with a point, picture without: picture length
        {"    ", "#,###", 4, 5},
        {"    ", "###-", 4, 3},      // a trailing "-" is no digit place
        {"    ", "$$#.##", 4, 3},
        {"12", "-", 2, 0},           // no digit place at all
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.value << " / " << c.picture);
        number_layout(c.value, c.picture);
        EXPECT_EQ(number_int_len, c.int_len);
        EXPECT_EQ(number_point_col, c.point_col);
    }
}

TEST_F(PictureTest, NumberFormatLaysOutDigitsSeparatorsFillAndOverflow) {
    struct Case {
        const char* value;
        const char* picture;
        const char* text;
        // This is 1 as soon as the number fills the integer places, not only when it overflows:
        // "123" through "###" is shown intact and still gives 1, while "1234" gives 1 and
        // asterisks.
        std::int16_t full;
    };
    // A separator appears only when a digit stands to its left, so 1234 gets its comma and 123
    // leaves a blank there. A single $ moves up to the number, as in "  $5.00", but a repeated one
    // fills the blank places, as in "$$$$7".
    const Case cases[] = {
        {"  1234", "##,###", " 1,234", 0},
        {"   123", "##,###", "   123", 0},
        {"123456", "##,###", "******", 1},
        {"123", "###", "123", 1},
        {"1234", "###", "***", 1},
        {"   5.00", "$###.##", "  $5.00", 0},
        {"  25.00", "$$##.##", "$$25.00", 0},
        {"  25.00", "**##.##", "**25.00", 0},
        {" -12.50", "-###.##", " -12.50", 0},
        {"   .00", "###.##", "   .00", 0},
        {"9999.00", "###.##", "***.00", 1},
        {"  12", "##.##", "12.00", 1},
        {"12.5", "##.##", "12.50", 1},
        {"12.5", "###", " 12", 0},             // decimals of the value are not shown
        {"1.23456", "#.##", "1.23", 1},        // nor beyond the picture's places
        {"12345", "$##", "$**", 1},            // overflow keeps the fill place
        {"    7", "$$###", "$$$$7", 0},
        {"  -123", "##,###", "  -123", 0},     // a sign takes a separator's place and ends it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "'" << c.value << "' through '" << c.picture << "'");
        char out[NUMBER_AREA];
        // No expected text holds a '?', so a byte written past the terminator shows up in the loop
        // below.
        std::memset(out, '?', sizeof out);
        EXPECT_EQ(number_format(out, c.value, c.picture), c.full);
        EXPECT_STREQ(out, c.text);
        EXPECT_EQ(std::strlen(out), std::strlen(c.picture));
        // Nothing past the terminator is touched.
        for (std::size_t k = std::strlen(c.picture) + 1; k < sizeof out; ++k) ASSERT_EQ(out[k], '?');
    }
}

TEST_F(PictureTest, NumberShowWritesTheLayoutAtTheScreenPosition) {
    EXPECT_EQ(number_show(4, 20, "  1234", "##,###", 0x1E), 0);
    EXPECT_EQ(screen_text(4, 20, 6), " 1,234");
    EXPECT_EQ(screen_cell(4, 25).attr, 0x1E);
    EXPECT_EQ(screen_text(4, 26, 1), " ");
}

TEST_F(PictureTest, GetsayCopiesLiteralsIntoTheValueAndShowsIt) {
    char date[] = "12345678";
    // The 3 and the 6 stand where the picture has "/", so they are overwritten in the caller's
    // buffer, not just on the screen. The value must therefore be writable.
    getsay(0, 3, 10, date, "99/99/99", 0x1E);
    EXPECT_STREQ(date, "12/45/78");
    EXPECT_EQ(screen_text(3, 10, 9), "12/45/78 ");
    for (int c = 10; c < 18; ++c) EXPECT_EQ(screen_cell(3, c).attr, 0x1E) << c;
    EXPECT_EQ(screen_cell(3, 18).attr, 0x07);  // untouched
}

TEST_F(PictureTest, GetsayStopsAtTheShorterAndKeepsLowerCase) {
    // The picture is three characters longer than the value. The zzz behind the terminator would
    // change if getsay followed the picture instead of stopping at the value's end.
    char buffer[] = "abc\0zzz";
    getsay(0, 3, 10, buffer, "XXXXXX", 0x1E);
    EXPECT_EQ(std::string(buffer, 7), std::string("abc\0zzz", 7));
    EXPECT_EQ(screen_text(3, 10, 4), "abc ");
    EXPECT_EQ(screen_cell(3, 13).attr, 0x07);

    char value[] = "a-b-c-d";
    getsay(0, 4, 0, value, "x/x", 0x1E);  // the picture ends first
    EXPECT_STREQ(value, "a/b-c-d");
    EXPECT_EQ(screen_text(4, 0, 4), "a/b ");
}

TEST_F(PictureTest, GetsayWithoutPictureShowsTheValueUnchanged) {
    char value[] = "a/b 1";
    // With a null picture getsay works with the one from picture_default. Its x positions hold no
    // literals and keep lower case, so "a/b 1" comes through unchanged.
    getsay(0, 2, 5, value, nullptr, 0x70);
    EXPECT_STREQ(value, "a/b 1");
    EXPECT_EQ(screen_text(2, 5, 5), "a/b 1");
    EXPECT_EQ(screen_cell(2, 9).attr, 0x70);
    EXPECT_EQ(cursor_follow, 1);
}

TEST_F(PictureTest, GetsayCompletesABlankNumberWithPointAndZeros) {
    struct Case {
        const char* value;
        const char* picture;
        const char* completed;
        const char* shown;
    };
    // The point goes where the picture's decimals just fit at the end of the value: 6 characters
    // less 2 places less the point itself leave column 3. In the third row the zeros turn 12 into
    // 1200, four digits for three places, hence the asterisks.
    const Case cases[] = {
        {"      ", "###.##", "   .00", "   .00"},
        {"      ", "##.###", "  .000", "  .000"},   // the point leaves room for three places
        {"  12  ", "###.##", "  1200", "***.00"},   // no point: the trailing blanks become zeros
        {"  5.  ", "###.##", "  5.00", "  5.00"},
        {"    ", "####", "    ", "    "},             // no point in the picture: untouched
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "'" << c.value << "' through '" << c.picture << "'");
        std::string value = c.value;
        getsay(0, 6, 30, value.data(), c.picture, 0x1E);
        EXPECT_EQ(value, c.completed);
        EXPECT_EQ(screen_text(6, 30, int(std::strlen(c.picture))), c.shown);
    }
}

TEST_F(PictureTest, GetsayWithoutMemoryForTheDefaultPictureEndsTheProgram) {
    // getsay ends the process when picture_default returns null, so the call runs in a child and
    // the test program survives to check the exit status and message.
    ChildResult result = run_in_child([] {
        picture_default_fail = 1;
        char value[] = "abc";
        getsay(0, 0, 0, value, nullptr, 0x07);
    });
    EXPECT_EQ(result.exit_status, 1);
    EXPECT_EQ(result.out, "\nTERMINAL ERROR: Out of memory in getsay()\n");
}

}  // namespace
}  // namespace quorin::test
