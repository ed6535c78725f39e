// SPDX-License-Identifier: MIT
// The mouse in forms: a left click on another field moves there as the arrow keys do, one on
// the field being edited moves its cursor, and every other mouse event is ignored without a
// beep.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include <quorin/console/colours.h>
#include <quorin/console/keyboard.h>
#include <quorin/entry/form.h>
#include <quorin/entry/picture.h>
#include <quorin/window/table.h>
#include "entry_fixture.h"

namespace quorin::test {
namespace {

std::vector<std::string> checked;             // the values the check routine saw, in turn
std::vector<std::int16_t> check_results;      // what it returns in turn; 0 once used up

std::int16_t record_check(char* value) {
    checked.emplace_back(value);
    if (check_results.empty()) return 0;
    const std::int16_t result = check_results.front();
    check_results.erase(check_results.begin());
    return result;
}

void click(std::int16_t row, std::int16_t col) {
    pc_mouse(KC_MOUSE_LEFT_DOWN, row, col);
    pc_mouse(KC_MOUSE_LEFT_UP, row, col);
}

class FormMouseTest : public EntryTest {
protected:
    void SetUp() override {
        EntryTest::SetUp();
        checked.clear();
        check_results.clear();
    }

    // Fields at rows 2, 3 and 4 from column 10 with the recording check: two text fields of
    // picture "XX-XX" (a literal in the middle) and a numeric one, "###".
    FieldList& form_of_three() {
        FieldList* form = form_new(3);
        std::strcpy(texts[0], "ab-cd");
        std::strcpy(texts[1], "ef-gh");
        std::strcpy(number, "  7");
        EXPECT_EQ(form_add_field(*form, -1, 2, 10, texts[0], "XX-XX", record_check, nullptr, 0, -1, -1), 0);
        EXPECT_EQ(form_add_field(*form, -1, 3, 10, texts[1], "XX-XX", record_check, nullptr, 0, -1, -1), 0);
        EXPECT_EQ(form_add_field(*form, -1, 4, 10, number, "###", record_check, nullptr, 0, -1, -1), 0);
        return *form;
    }

    char texts[2][6];
    char number[4];
};

TEST_F(FormMouseTest, AClickOnAnotherFieldEndsTheEditThereWithItsCheckAndPlacesTheCursor) {
    FieldList& form = form_of_three();
    pc_type({'q'});
    click(3, 14);  // field 2, its last position
    pc_type({'z'});
    click(2, 11);  // back to field 1, second position
    pc_type({'y', KC_ESC});
    EXPECT_EQ(form_run(form), KC_ESC);
    EXPECT_STREQ(texts[0], "QY-cd");
    EXPECT_STREQ(texts[1], "ef-gZ");
    EXPECT_STREQ(number, "  7");
    // Each click ran the check of the field it left, as an arrow key does; Esc runs none.
    EXPECT_EQ(checked, (std::vector<std::string>{"Qb-cd", "ef-gZ"}));
    EXPECT_EQ(beeps(), 0);
}

TEST_F(FormMouseTest, AClickInTheFieldBeingEditedMovesItsCursorToTheNearestEntryPosition) {
    struct Case {
        std::int16_t col;
        const char* after;  // the value once "z" is typed after the click
    };
    const Case cases[] = {
        {10, "Zb-cd"}, {11, "aZ-cd"}, {13, "ab-Zd"}, {14, "ab-cZ"},
        {12, "aZ-cd"},  // the literal: the entry position on its left
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.col);
        FieldList& form = form_of_three();
        pc_type({KC_RIGHT});
        click(2, c.col);
        pc_type({'z', KC_ESC});
        EXPECT_EQ(form_run(form), KC_ESC);
        EXPECT_STREQ(texts[0], c.after);
        EXPECT_TRUE(checked.empty());  // the edit never ended
        EXPECT_EQ(beeps(), 0);
    }
}

TEST_F(FormMouseTest, EveryOtherMouseEventIsIgnoredWithoutABeep) {
    FieldList& form = form_of_three();
    pc_type({KC_RIGHT});
    click(10, 50);                           // no field there
    click(3, 16);                            // just past field 2
    pc_mouse(KC_MOUSE_RIGHT_DOWN, 3, 10);    // another button on another field
    pc_mouse(KC_MOUSE_WHEEL_DOWN, 3, 10);
    pc_mouse(KC_MOUSE_LEFT_DRAG, 4, 10);
    pc_mouse(KC_MOUSE_LEFT_UP, 4, 10);
    pc_type({'z', KC_ENTER, KC_ESC});
    EXPECT_EQ(form_run(form), KC_ESC);
    EXPECT_STREQ(texts[0], "aZ-cd");  // the cursor stayed where Right put it
    EXPECT_EQ(checked, (std::vector<std::string>{"aZ-cd"}));
    EXPECT_EQ(beeps(), 0);
}

// A text field takes the cells of the shorter of its value and its picture, whichever editor
// asks: past them a click is on no part of it, and the value's tail is never shown.
TEST_F(FormMouseTest, ATextFieldTakesTheShorterOfItsValueAndPicture) {
    struct Case {
        const char* what;
        const char* value;
        const char* picture;
        std::int16_t col;   // clicked on row 8; the field starts at column 10
        const char* after;  // the value once "z" is typed after the click
    };
    const Case cases[] = {
        {"past a value shorter than its picture", "ab", "XXXXX", 12, "Zb"},
        {"on the blanks of a blank-filled value", "ab   ", "XXXXX", 13, "ab Z "},
        {"on a value longer than its picture", "abcdefgh", "XXX", 11, "aZcdefgh"},
        {"past the picture, where the value goes on", "abcdefgh", "XXX", 14, "Zbcdefgh"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        reset_everything();
        straight_to_screen = 1;
        FieldList* form = form_new(1);
        std::string value = c.value;
        ASSERT_EQ(form_add_field(*form, -1, 8, 10, value.data(), c.picture, nullptr, nullptr, 0, -1, -1), 0);
        click(8, c.col);
        pc_type({'z', KC_ESC});
        EXPECT_EQ(form_run(*form), KC_ESC);
        EXPECT_EQ(value, c.after);
        EXPECT_EQ(beeps(), 0);
    }
}

TEST_F(FormMouseTest, AValueLongerThanItsPictureLeavesTheFieldAfterItToItself) {
    FieldList* form = form_new(2);
    char longer[] = "abcdefgh", after[] = "wxyz";
    ASSERT_EQ(form_add_field(*form, -1, 6, 10, longer, "XXX", nullptr, nullptr, 0, -1, -1), 0);
    ASSERT_EQ(form_add_field(*form, -1, 6, 14, after, "XXXX", nullptr, nullptr, 0, -1, -1), 0);
    std::string while_edited;
    headless_on_wait = [&] {
        headless_on_wait = nullptr;
        while_edited = screen_text(6, 10, 8);
        click(6, 15);  // the second field, its second position
        pc_type({'q', KC_ESC});
    };
    EXPECT_EQ(form_run(*form), KC_ESC);
    EXPECT_EQ(while_edited, "abc wxyz");
    EXPECT_STREQ(longer, "abcdefgh");
    EXPECT_STREQ(after, "wQyz");
    EXPECT_EQ(screen_text(6, 10, 8), "abc wQyz");
}

TEST_F(FormMouseTest, AFieldWhoseCheckRefusesKeepsTheOperatorAsForTheArrowKeys) {
    FieldList& form = form_of_three();
    check_results = {4};  // field 1 refused once, its cursor put on position 4
    pc_type({'q'});
    click(3, 10);
    pc_type({'z'});
    click(3, 10);  // now accepted
    pc_type({'y', KC_ESC});
    EXPECT_EQ(form_run(form), KC_ESC);
    EXPECT_STREQ(texts[0], "Qb-Zd");
    EXPECT_STREQ(texts[1], "Yf-gh");
}

TEST_F(FormMouseTest, TheNumericEditorLeavesOnAClickElsewhereAndIgnoresOneOnItself) {
    FieldList& form = form_of_three();
    pc_type({KC_END});
    click(4, 10);  // on the numeric field itself: its digits still enter at the units
    pc_type({'5'});
    click(2, 13);
    pc_type({'z', KC_ESC});
    EXPECT_EQ(form_run(form), KC_ESC);
    EXPECT_STREQ(number, " 75");
    EXPECT_STREQ(texts[0], "ab-Zd");
    EXPECT_EQ(beeps(), 0);
}

// A numeric field's cursor stands where its calculator model puts it: a click on a decimal place
// goes there, one on the integer part goes back to the units.
TEST_F(FormMouseTest, ClicksInANumericFieldChooseADecimalPlaceOrTheUnits) {
    FieldList* form = form_new(1);
    char amount[] = "  7.50";
    ASSERT_EQ(form_add_field(*form, -1, 6, 20, amount, "###.##", nullptr, nullptr, 0, -1, -1), 0);
    click(6, 25);  // the second decimal place
    pc_type({'9'});
    click(6, 24);  // the first
    pc_type({'1'});
    click(6, 20);  // the integer part: digits enter at the units again
    pc_type({'3', KC_ENTER});
    EXPECT_EQ(form_run(*form), KC_ENTER);
    EXPECT_STREQ(amount, " 73.19");
    EXPECT_EQ(beeps(), 0);
}

TEST_F(FormMouseTest, InAWindowTheClickIsTakenInItsBufferAndOnlyWhereItShows) {
    straight_to_screen = 0;
    const std::int16_t w = win_create(2, 2, 12, 40, nullptr, WIN_BORDER | WIN_SHOWN, 0, 0, 3, ' ');
    ASSERT_GT(w, 0);
    FieldList* form = form_new(2);
    char first[] = "abcd", second[] = "efgh";
    ASSERT_EQ(form_add_field(*form, w, 1, 2, first, "XXXX", nullptr, nullptr, 0, -1, -1), 0);
    ASSERT_EQ(form_add_field(*form, w, 5, 2, second, "XXXX", nullptr, nullptr, 0, -1, -1), 0);
    // Buffer cell (5, 3) is screen cell (8, 6), inside the border; a window shown over part of
    // the second field, while the form's window stays current, takes clicks there.
    const std::int16_t cover = win_create(7, 6, 9, 20, nullptr, 0, 0, 0, 4, ' ');
    ASSERT_GT(cover, 0);
    win_select(w);
    win_show(cover);
    click(8, 6);  // on the cover
    click(2, 4);  // on the border above the first field
    pc_type({'q'});
    headless_on_wait = [&] {
        headless_on_wait = nullptr;
        win_hide(cover);
        click(8, 6);
        pc_type({'z', KC_ESC});
    };
    EXPECT_EQ(form_run(*form), KC_ESC);
    EXPECT_STREQ(first, "Qbcd");
    EXPECT_STREQ(second, "eZgh");
    EXPECT_EQ(beeps(), 0);
}

}  // namespace
}  // namespace quorin::test
