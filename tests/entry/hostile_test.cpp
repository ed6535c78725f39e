// SPDX-License-Identifier: MIT
// Numeric values and pictures outside the layout's limits: keys that would reach outside the
// value, the picture or the layout area are refused with a beep. The buffers here are exactly
// as long as their text, so the sanitizers see any access past them.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <quorin/console/keyboard.h>
#include <quorin/entry/form.h>
#include <quorin/entry/number_field.h>
#include <quorin/entry/picture.h>
#include "entry_fixture.h"

namespace quorin::test {
namespace {

constexpr std::int16_t ROW = 9, COL = 2;

std::unique_ptr<char[]> exact_copy(const std::string& text) {
    std::unique_ptr<char[]> copy(new char[text.size() + 1]);
    std::memcpy(copy.get(), text.c_str(), text.size() + 1);
    return copy;
}

struct HostileCase {
    const char* what;
    std::string value;
    std::string picture;
    std::vector<KeyCode> keys;  // ended by Esc
    const char* result;         // nullptr: only the length is checked
    long beeps;                 // -1: not counted
};

// A case's value and picture in buffers exactly as long as their text, on a layer started
// clean in screen mode.
struct HostileBuffers {
    std::unique_ptr<char[]> value, picture;
};

HostileBuffers buffers_of(const HostileCase& c) {
    reset_everything();
    straight_to_screen = 1;
    return {exact_copy(c.value), exact_copy(c.picture)};
}

// What every case holds once the edit is over: no key left unread, the value as long as it
// was, the picture untouched, and the value as expected where a result is given.
void expect_within_bounds(const HostileCase& c, const HostileBuffers& buffers) {
    EXPECT_TRUE(pc.input.empty());
    EXPECT_EQ(std::strlen(buffers.value.get()), c.value.size());
    EXPECT_EQ(std::string(buffers.picture.get()), c.picture);
    if (c.result) {
        EXPECT_STREQ(buffers.value.get(), c.result);
    }
}

using HostileTest = EntryTest;

TEST_F(HostileTest, NumericFieldsOutsideTheLimitsRefuseWhatTheyCannotHold) {
    const std::vector<KeyCode> salvo = {'1', '0', '-', '+', 8, '.', '7', 8, 8, KC_DEL, '9', KC_UP,
                                        '5', 8, '-', '.', KC_DOWN, 27};
    const HostileCase cases[] = {
        {"no integer character in the value", ".50", "###.##", {'5', '0', '-', '+', 8, 27}, ".50", 5},
        {"no integer character, sign allowed", ".50", "-##.##", {'-', '5', 8, 27}, ".50", 3},
        {"decimals still editable", ".50", "###.##", {'.', '7', 27}, ".70", 0},
        {"empty value", "", "###.##", {'5', '-', 8, '.', KC_DEL, 27}, "", 5},
        {"empty decimal part", "12.", "##.##", {'.', KC_DEL, 27}, "12.", 2},
        {"blank value shorter than the decimals", "  ", "#.###", salvo, nullptr, -1},
        {"integer part without digit place", "  .00", "$.##", salvo, nullptr, -1},
        {"picture that is only decimals", "  ", ".#", {'5', '0', 8, 27}, ".0", 3},
        {"picture longer than the layout", std::string(60, ' '), std::string(60, '#'), salvo, nullptr, -1},
        {"point beyond the layout", std::string(48, ' ') + ".0000000000", std::string(48, '#') + ".##########",
         salvo, nullptr, -1},
        {"hash only beyond the layout", "  12", std::string(55, 'x') + "#", salvo, nullptr, -1},
        {"value longer than the layout", std::string(70, '9'), "###", salvo, nullptr, -1},
        {"lone sign", "-", "-#", salvo, nullptr, -1},
        {"lone point", ".", "#.#", salvo, nullptr, -1},
        {"bytes above 127", "\xB0\xB1.\xB2", "\xC9#.#\xBB", salvo, nullptr, -1},
        {"empty picture part before the point", "5.5", ".##", salvo, nullptr, -1},
    };
    for (const HostileCase& c : cases) {
        SCOPED_TRACE(c.what);
        HostileBuffers buffers = buffers_of(c);
        // The form path: shown when added, then edited until Esc.
        FieldList* form = form_new(1);
        ASSERT_EQ(form_add_field(*form, -1, ROW, COL, buffers.value.get(), buffers.picture.get(), nullptr,
                                 nullptr, 0, 0x1E, 0x70),
                  0);
        pc.port_log.clear();
        pc_type(c.keys);
        EXPECT_EQ(form_run(*form), KC_ESC);
        expect_within_bounds(c, buffers);
        if (c.beeps >= 0) {
            EXPECT_EQ(beeps(), c.beeps);
        }
        // The layout never reaches past its area on the screen.
        if (c.value.size() < 40) {
            EXPECT_EQ(screen_text(ROW, COL + NUMBER_AREA - 1, 20), std::string(20, ' '));
        }
    }
}

TEST_F(HostileTest, OverlongPictureIsLaidOutOverTheFirstFortyNineCharacters) {
    char out[NUMBER_AREA];
    const std::string picture = std::string(45, '#') + ".##########";
    EXPECT_EQ(number_format(out, "12.5", picture.c_str()), 0);
    EXPECT_EQ(std::strlen(out), std::size_t(NUMBER_AREA - 1));
    EXPECT_EQ(std::string(out), std::string(43, ' ') + "12.500");
}

TEST_F(HostileTest, DecimalEditorOnAnEmptyPartOnlyEnds) {
    char empty[] = "";
    pc_type({'5', 8, '0', 13});
    EXPECT_EQ(field_edit_decimals(ROW, COL, empty, 0x1E), 13);
    EXPECT_STREQ(empty, "");
    EXPECT_EQ(beeps(), 0);
}

TEST_F(HostileTest, TextFieldsWithStrangePicturesStayWithinTheirValue) {
    const std::vector<KeyCode> salvo = {'a', KC_INS, 'b', KC_RIGHT, KC_RIGHT, 'c', KC_DEL, 8, 8,
                                        KC_LEFT, 'd', KC_INS, 'e', 8, KC_DEL, 13, 27};
    const HostileCase cases[] = {
        {"picture longer than the value", "ab", "XXXXXXXXXX", salvo, nullptr, -1},
        {"value longer than the picture", "abcdefgh", "X-X", salvo, nullptr, -1},
        {"empty value", "", "XXX", salvo, "", -1},
        {"empty picture", "abc", "", salvo, "abc", -1},
        {"bytes above 127 as literals", "abcd", "\xB0X\xB1X", salvo, nullptr, -1},
    };
    for (const HostileCase& c : cases) {
        SCOPED_TRACE(c.what);
        HostileBuffers buffers = buffers_of(c);
        pc_type(c.keys);
        while (field_edit(ROW, COL, buffers.value.get(), buffers.picture.get(), 0x1E, 0x70, nullptr) != KC_ESC) {
        }
        expect_within_bounds(c, buffers);
    }
}

}  // namespace
}  // namespace quorin::test
