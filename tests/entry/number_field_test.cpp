// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include <quorin/console/keyboard.h>
#include <quorin/entry/number_field.h>
#include <quorin/entry/picture.h>
#include "entry_fixture.h"

namespace quorin::test {
namespace {

constexpr std::int16_t ROW = 7, COL = 20, ATTR = 0x1E;

struct NumberCase {
    const char* picture;
    const char* value;
    std::vector<KeyCode> keys;  // the last one ends the edit
    const char* result;
    const char* shown;  // the field on the screen afterwards, over the picture's width
    long beeps;
    KeyCode ending = KC_ENTER;
};

class NumberFieldTest : public EntryTest {
protected:
    // Shows the field as field_edit does, types the keys and checks value, screen and beeps.
    void run(const NumberCase& c) {
        SCOPED_TRACE(testing::Message() << "'" << c.value << "' through '" << c.picture << "', "
                                        << c.keys.size() << " keys");
        reset_everything();
        straight_to_screen = 1;
        std::string value = c.value;
        number_layout(value.c_str(), c.picture);
        number_show(ROW, COL, value.c_str(), c.picture, ATTR);
        pc_type(c.keys);
        EXPECT_EQ(field_edit_number(ROW, COL, value.data(), c.picture, ATTR), c.ending);
        EXPECT_EQ(value, c.result);
        EXPECT_EQ(screen_text(ROW, COL, int(std::strlen(c.picture))), c.shown);
        EXPECT_EQ(beeps(), c.beeps);
        EXPECT_TRUE(pc.input.empty());
    }
};

TEST_F(NumberFieldTest, DigitsEnterFromTheRight) {
    const NumberCase cases[] = {
        {"###.##", "   .00", {'0', 13}, "   .00", "   .00", 1},  // no leading zero
        {"###.##", "   .00", {'5', 13}, "  5.00", "  5.00", 0},
        {"###.##", "   .00", {'5', '0', 13}, " 50.00", " 50.00", 0},
        {"###.##", "   .00", {'5', '0', '7', 13}, "507.00", "507.00", 0},
        {"###.##", "   .00", {'5', '0', '7', '1', 13}, "507.00", "507.00", 1},  // full
        {"###.##", "  0.00", {'3', 13}, "  3.00", "  3.00", 0},  // the lone 0 is replaced
        {"###.##", "  0.00", {'0', 13}, "  0.00", "  0.00", 1},
        {"###.##", "  3.00", {'0', 13}, " 30.00", " 30.00", 0},
        {"###.##", "   .00", {'-', 13}, "   .00", "   .00", 1},  // the picture has no sign
        {"###.##", "   .00", {KC_LEFT, KC_RIGHT, KC_INS, 'a', KC_TAB, 13}, "   .00", "   .00", 5},
    };
    for (const NumberCase& c : cases) run(c);
}

TEST_F(NumberFieldTest, BackspaceTakesTheLastDigitBackAndLeavesAZero) {
    const NumberCase cases[] = {
        {"###.##", "   .00", {'5', '0', 8, 13}, "  5.00", "  5.00", 0},
        {"###.##", "   .00", {'5', '0', 8, 8, 13}, "  0.00", "  0.00", 0},
        {"###.##", "   .00", {'5', '0', 8, 8, 8, 13}, "  0.00", "  0.00", 0},
        {"###", "1234", {8, 13}, " 123", "123", 0},  // an overflowing number fits again
    };
    for (const NumberCase& c : cases) run(c);
}

TEST_F(NumberFieldTest, DecimalPartIsEditedFromTheLeft) {
    const NumberCase cases[] = {
        {"###.##", "   .00", {'5', '.', '2', '5', 13}, "  5.25", "  5.25", 0},
        {"###.##", "   .00", {'5', '.', '2', '5', '9', 13}, "  5.25", "  5.25", 0},  // ignored
        {"###.##", "   .00", {'5', '.', '2', '5', '.', '7', 13}, " 57.25", " 57.25", 0},
        {"###.##", " 12.50", {'.', '9', 13}, " 12.90", " 12.90", 0},
        {"###.##", " 12.50", {'.', 8, 13}, " 12.00", " 12.00", 0},
        {"###.##", " 12.57", {'.', 8, 8, 13}, " 12.00", " 12.00", 0},  // last place first
        {"###.##", " 12.5 ", {KC_DEL, 'x', KC_LEFT, 13}, " 12.50", " 12.50", 0},  // never beeps
        {"###.##", "   .00", {'.', KC_DEL}, "   .00", "   .00", 0, KC_DEL},
        {"###.##", "   .00", {'.', KC_PGDN}, "   .00", "   .00", 0, KC_PGDN},
        {"#,###", "    ", {'.', KC_DEL, 13}, "    ", "     ", 2},  // no decimals
        {"###", "  5.25", {'.', 13}, "  5.25", "  5", 1},             // none in the picture
    };
    for (const NumberCase& c : cases) run(c);
}

TEST_F(NumberFieldTest, SignComesFirstWhenThePictureAllowsIt) {
    const NumberCase cases[] = {
        {"-##.##", "   .00", {'-', 13}, "  -.00", "  -.00", 0},
        {"-##.##", "   .00", {'-', '5', 13}, " -5.00", " -5.00", 0},
        {"-##.##", "   .00", {'-', '5', '-', 13}, " -5.00", " -5.00", 1},
        {"-##.##", "   .00", {'5', '+', 13}, "  5.00", "  5.00", 1},
        {"####", "  -5", {13}, "   5", "  -5", 0},  // no sign in the picture: blanked, shown later
    };
    for (const NumberCase& c : cases) run(c);
}

TEST_F(NumberFieldTest, SeparatorsShowOnceTheNumberReachesThem) {
    const NumberCase cases[] = {
        {"#,###", "    ", {'1', 13}, "   1", "    1", 0},
        {"#,###", "    ", {'1', '2', 13}, "  12", "   12", 0},
        {"#,###", "    ", {'1', '2', '3', 13}, " 123", "  123", 0},
        {"#,###", "    ", {'1', '2', '3', '4', 13}, "1234", "1,234", 0},
        {"#,###", "    ", {'1', '2', '3', '4', '5', 13}, "1234", "1,234", 1},
        {"$$#,###.##", "      .00", {'1', '2', '3', '4', 13}, "  1234.00", "$$1,234.00", 0},
    };
    for (const NumberCase& c : cases) run(c);
}

// Bytes 80h-FFh of a damaged value lie above "0": they end the lead-in like any significant
// character, so a value that starts with one has no room until Backspace pushes it out.
TEST_F(NumberFieldTest, BytesAbove127EndTheLeadIn) {
    const NumberCase cases[] = {
        {"#", "\xE9", {'5', 13}, "\xE9", " ", 1},
        {"##", "\xE9", {'5', 8, '5', 13}, "5", " 5", 1},
        {"##", " \xE9", {'5', '0', 13}, "\xE9" "5", " 5", 1},
        {"##", " \x80", {'0', 13}, "\x80" "0", " 0", 0},
    };
    for (const NumberCase& c : cases) run(c);
}

TEST_F(NumberFieldTest, EndingKeysAndTheCursorColumn) {
    for (KeyCode k : {KC_ENTER, KC_ESC, KC_HOME, KC_UP, KC_PGUP, KC_END, KC_DOWN, KC_PGDN})
        run({"###.##", "   .00", {'4', k}, "  4.00", "  4.00", 0, k});

    // The cursor waits on the last integer column, and on the decimal place being edited.
    std::string value = " 12.50";
    number_layout(value.c_str(), "###.##");
    std::vector<std::pair<int, int>> cursor_at_wait;
    pc_type({'3'});
    headless_on_wait = [&] {
        cursor_at_wait.push_back({pc.cursor_row, pc.cursor_col});
        if (cursor_at_wait.size() == 1) pc_type({'.'});
        else if (cursor_at_wait.size() == 2) pc_type({'9'});
        else pc_type({13});
    };
    EXPECT_EQ(field_edit_number(ROW, COL, value.data(), "###.##", ATTR), KC_ENTER);
    headless_on_wait = nullptr;
    EXPECT_EQ(value, "123.90");
    ASSERT_EQ(cursor_at_wait.size(), 3u);
    EXPECT_EQ(cursor_at_wait[0], std::make_pair(int(ROW), COL + 2));
    EXPECT_EQ(cursor_at_wait[1], std::make_pair(int(ROW), COL + 4));  // on the 5
    EXPECT_EQ(cursor_at_wait[2], std::make_pair(int(ROW), COL + 5));
}

TEST_F(NumberFieldTest, ShiftsMoveOnlyTheIntegerCharacters) {
    char value[] = "1234.56";
    number_int_len = 4;
    number_shift_in(value, '7');
    EXPECT_STREQ(value, "2347.56");
    number_shift_out(value);
    EXPECT_STREQ(value, " 234.56");
    number_int_len = 40;  // stale: never beyond the value's own point
    number_shift_in(value, '9');
    EXPECT_STREQ(value, "2349.56");
    char empty[] = ".5";
    number_int_len = 1;
    number_shift_out(empty);
    number_shift_in(empty, '1');
    EXPECT_STREQ(empty, ".5");
}

// A hot-key hook runs inside the editor's key_get and may edit a numeric field of its own,
// which sets the shared layout state for that field; the interrupted field keeps its own
// integer length (3 here, 1 in the hook's field).
void edit_a_shorter_number() {
    char help[] = " .0";
    number_layout(help, "#.#");
    field_edit_number(12, 0, help, "#.#", ATTR);
}

TEST_F(NumberFieldTest, AFieldEditedInsideAHookLeavesTheInterruptedFieldItsLayout) {
    key_set_hotkey_hook(edit_a_shorter_number);
    key_set_hotkey_context(1);
    std::string value = "   .00";
    number_layout(value.c_str(), "###.##");
    pc_type({'5', KC_F1, '7', 13, '0', 13});
    EXPECT_EQ(field_edit_number(ROW, COL, value.data(), "###.##", ATTR), 13);
    EXPECT_EQ(value, " 50.00");
    EXPECT_EQ(number_int_len, 3);
    EXPECT_EQ(number_point_col, 3);
    EXPECT_EQ(beeps(), 0);
    EXPECT_TRUE(pc.input.empty());
}

}  // namespace
}  // namespace quorin::test
