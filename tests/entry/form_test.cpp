// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include <quorin/console/colours.h>
#include <quorin/console/keyboard.h>
#include <quorin/entry/form.h>
#include <quorin/entry/picture.h>
#include "entry_fixture.h"
#include "support/child_process.h"
#include <quorin/window/table.h>

namespace quorin::test {
namespace {

// What the check routines saw, field by field: they run while the field's prompt, hot-key
// context and edit attribute are in place.
struct CheckCall {
    std::string value;
    std::string prompt_place;  // screen row 23 from column 3, 6 cells
    std::int16_t context;
};
// Check routines are plain functions that receive only the value, so what they record has to live
// at file scope; SetUp empties both vectors to keep one test's calls out of the next.
std::vector<CheckCall> checks;
std::vector<std::int16_t> check_results;  // returned in turn; 0 once used up

// The call is recorded before its result is chosen, so refused values are listed as well. A
// nonzero result refuses the value and gives the position, counted from 1, where the edit
// restarts; an exhausted list accepts everything.
std::int16_t record_check(char* value) {
    checks.push_back({value, screen_text(23, 3, 6), hotkey_context});
    if (check_results.empty()) return 0;
    const std::int16_t result = check_results.front();
    check_results.erase(check_results.begin());
    return result;
}

int hook_calls = 0;
void count_hook() { ++hook_calls; }

class FormTest : public EntryTest {
protected:
    // Navigation and refusal tests also call this inside their loops to start each case with empty
    // records. The edit, field, text and fill attributes all differ, so a cell's attribute tells
    // which of them was used to draw it.
    void SetUp() override {
        EntryTest::SetUp();
        checks.clear();
        check_results.clear();
        hook_calls = 0;
        screen_edit_attr = 0x1E;
        screen_field_attr = 0x70;
        screen_text_attr = 0x0A;
        screen_fill_attr = 0x07;
        // This is the place record_check reads back, so the two positions must change together.
        prompt_set_position(23, 3);
    }

    // Three text fields at rows 2, 3, 4, column 10, each with the recording check routine.
    FieldList& three_fields(const char* picture = "XXXX", const char* value = "abcd") {
        FieldList* form = form_new(3);
        for (int i = 0; i < 3; ++i) {
            // The value must have at most four characters to fit its row of the array. The form
            // edits this storage directly, which is how the tests see the result of typing.
            std::strcpy(values[i], value);
            EXPECT_EQ(form_add_field(*form, -1, std::int16_t(2 + i), 10, values[i], picture,
                                     record_check, nullptr, 0, -1, -1),
                      0);
        }
        return *form;
    }

    // Four characters and the terminator for each field. The arrays belong to the fixture because
    // the form still uses them after three_fields has returned.
    char values[3][5];
};

TEST_F(FormTest, NavigationKeysMoveBetweenFieldsAndEndTheForm) {
    // In insert mode every visit types the next letter at the field's first position, so each
    // value lists the visits it had, latest first; a visit that did not start at the first
    // position would show out of order.
    struct Case {
        const char* what;
        std::vector<KeyCode> moves;  // the key that ends each visit
        const char* values[3];
        KeyCode result;
    };
    // In the third case the visits go to fields 1, 2, 3 and, by Down, 1 again. They type a, b, c
    // and d, and the d inserted in front of the a gives "da  ".
    const Case cases[] = {
        {"Enter through all three", {13, 13, 13}, {"a   ", "b   ", "c   "}, 13},
        {"Up from the first goes to the last", {KC_UP, KC_PGDN}, {"a   ", "    ", "b   "}, 337},
        {"Down from the last goes to the first", {13, 13, KC_DOWN, KC_ESC}, {"da  ", "b   ", "c   "}, 27},
        {"Home and End", {KC_END, KC_HOME, KC_END, 13}, {"ca  ", "    ", "db  "}, 13},
        {"Down and Up", {KC_DOWN, KC_DOWN, KC_UP, KC_ESC}, {"a   ", "db  ", "c   "}, 27},
        {"PgUp edits the same field again", {KC_PGUP, 13, KC_PGUP, 13, 13}, {"ba  ", "dc  ", "e   "}, 13},
        {"Esc on the first field", {KC_ESC}, {"a   ", "    ", "    "}, 27},
        {"PgDn on the last field", {13, 13, KC_PGDN}, {"a   ", "b   ", "c   "}, 337},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        insert_mode = 1;
        // The lower-case picture keeps letters as typed, where "XXXX" would turn them into
        // capitals. The blank start value leaves room for the inserted letters.
        FieldList& form = three_fields("xxxx", "    ");
        std::vector<KeyCode> keys;
        std::size_t leaving_checked = 0;
        char letter = 'a';
        for (KeyCode move : c.moves) {
            keys.push_back(letter++);
            keys.push_back(move);
            // Every other key leaves its field through the check, PgUp included, even though it
            // returns to the same field.
            if (move != KC_ESC && move != KC_PGDN) ++leaving_checked;
        }
        pc_type(keys);
        EXPECT_EQ(form_run(form), c.result);
        for (int i = 0; i < 3; ++i) EXPECT_STREQ(values[i], c.values[i]) << "field " << i + 1;
        EXPECT_EQ(checks.size(), leaving_checked);  // never for Esc or PgDn
        // A finished form is left empty, so running it again needs its fields added again.
        EXPECT_EQ(form.count, 0);
        // A key left over would mean that the form ended before its last planned visit.
        EXPECT_TRUE(pc.input.empty());
        EXPECT_EQ(beeps(), 0);
    }
}

TEST_F(FormTest, EmptyFormReturnsEnterWithoutReadingAKey) {
    FieldList& form = three_fields();
    // One Enter for each field; the last one ends the form and leaves the queue empty for the
    // count below.
    pc_type({13, 13, 13});
    EXPECT_EQ(form_run(form), 13);
    EXPECT_EQ(form.count, 0);
    pc_type({'z'});
    EXPECT_EQ(form_run(form), 13);  // nothing added again: returns at once
    // The z typed above is still waiting, which proves that the empty form read nothing. The form
    // that was never filled must leave it there too.
    EXPECT_EQ(pc.input.size(), 1u);
    FieldList* never_filled = form_new(5);
    EXPECT_EQ(form_run(*never_filled), 13);
    EXPECT_EQ(pc.input.size(), 1u);
}

// Check routines and hooks run inside form_run; one that empties the running form must end
// it, whatever field number the ending key then asks for (End and Up from the first field
// ask for field `count`, now 0).
FieldList* form_emptied_by_check = nullptr;
// The form is reached through the file-scope pointer because a check routine is given only the
// value. Returning 0 accepts the field, so form_run goes on to choose the next one with the count
// already 0.
std::int16_t empty_the_form(char*) {
    form_emptied_by_check->count = 0;
    return 0;
}

TEST_F(FormTest, AFormEmptiedWhileItRunsEndsWithoutEditingAnotherField) {
    for (KeyCode key : {KC_END, KC_UP, KC_HOME, KC_DOWN, KC_ENTER}) {
        SCOPED_TRACE(key);
        reset_everything();
        // The reset replaces a call of SetUp here, so screen mode has to be switched on again for
        // each key.
        straight_to_screen = 1;
        FieldList* form = form_new(3);
        form_emptied_by_check = form;
        char a[] = "ab", b[] = "cd", c[] = "ef";
        form_add_field(*form, -1, 2, 10, a, nullptr, empty_the_form, nullptr, 0, -1, -1);
        form_add_field(*form, -1, 3, 10, b, nullptr, nullptr, nullptr, 0, -1, -1);
        form_add_field(*form, -1, 4, 10, c, nullptr, nullptr, nullptr, 0, -1, -1);
        // The z is there to be left over: a further field edit would consume it. Only the first
        // field has the check that empties the form, so the first key is enough to trigger it.
        pc_type({key, 'z'});
        EXPECT_EQ(form_run(*form), key);
        EXPECT_EQ(form->count, 0);
        EXPECT_EQ(pc.input.size(), 1u);  // no other field read a key
    }
}

TEST_F(FormTest, RefusingCheckRestartsTheEditAtItsPosition) {
    FieldList& form = three_fields();
    check_results = {3, 0};
    // Refused with 3: the cursor starts at position 2, where q lands.
    pc_type({13, 'q', 13, 13, 13});
    EXPECT_EQ(form_run(form), 13);
    EXPECT_STREQ(values[0], "abQd");
    // Field 1 accounts for two calls, the refused "abcd" and the accepted "abQd"; fields 2 and 3
    // add one each.
    ASSERT_EQ(checks.size(), 4u);
    EXPECT_EQ(checks[0].value, "abcd");
    EXPECT_EQ(checks[1].value, "abQd");
}

TEST_F(FormTest, RefusalPointingAtALiteralStartsAtTheFirstEntry) {
    FieldList* form = form_new(1);
    char phone[] = "(555)123";
    form_add_field(*form, -1, 2, 10, phone, "(999)999", record_check, nullptr, 0, -1, -1);
    check_results = {1, 0};  // position 1 is the "("
    // The first Enter is refused. The cursor cannot stand on the "(", so the 7 replaces the first
    // 5 behind it, and the second Enter is accepted.
    pc_type({13, '7', 13});
    EXPECT_EQ(form_run(*form), 13);
    EXPECT_STREQ(phone, "(755)123");
}

TEST_F(FormTest, EscAndPgDnLeaveARefusedFieldWithoutCallingTheCheck) {
    for (KeyCode leave : {KC_ESC, KC_PGDN}) {
        SCOPED_TRACE(leave);
        SetUp();
        FieldList& form = three_fields();
        // More refusals are queued than the two Enters use up, so a check made on leaving would be
        // refused as well and would appear as a third call.
        check_results = {1, 1, 1, 1};
        pc_type({13, 13, leave});
        EXPECT_EQ(form_run(form), leave);
        EXPECT_EQ(checks.size(), 2u);
    }
}

TEST_F(FormTest, NumericFieldRefusedByItsCheckIsEditedAgain) {
    FieldList* form = form_new(1);
    char amount[] = "      ";
    form_add_field(*form, -1, 6, 10, amount, "###.##", record_check, nullptr, 0, -1, -1);
    // Adding a numeric field already rewrites the caller's value in the form of its picture: six
    // blanks become "   .00" before any key is read.
    EXPECT_STREQ(amount, "   .00");
    EXPECT_EQ(screen_text(6, 10, 6), "   .00");
    check_results = {2};
    // After the refusal the digits go on entering from the right; Del from the decimal part
    // ends the edit, and the form edits the same field again.
    pc_type({'5', 13, '1', '.', KC_DEL, '2', 13});
    EXPECT_EQ(form_run(*form), 13);
    EXPECT_STREQ(amount, "512.00");
    // The calls come from the refused Enter, from Del and from the last Enter, which sees "512.00"
    // and ends the form.
    ASSERT_EQ(checks.size(), 3u);
    EXPECT_EQ(checks[0].value, "  5.00");  // refused
    EXPECT_EQ(checks[1].value, " 51.00");  // Del ended the edit: the same field again
    EXPECT_EQ(beeps(), 0);
    EXPECT_EQ(screen_text(6, 10, 6), "512.00");
    EXPECT_EQ(screen_cell(6, 10).attr, 0x70);
}

TEST_F(FormTest, PromptIsShownDuringItsFieldAndBlankedAfter) {
    FieldList* form = form_new(2);
    char first[] = "abcd", second[] = "wxyz";
    // The marks fill six cells and "Name:" covers five, so the sixth shows whether more than the
    // prompt's own length is written or blanked.
    write_at_attr(23, 3, "######", 0x4F);
    form_add_field(*form, -1, 2, 10, first, "XXXX", record_check, nullptr, 0, -1, -1);
    form_add_field(*form, -1, 3, 10, second, "XXXX", record_check, "Name:", 0, -1, -1);
    pc_type({13, 13});
    EXPECT_EQ(form_run(*form), 13);
    ASSERT_EQ(checks.size(), 2u);
    EXPECT_EQ(checks[0].prompt_place, "######");  // a field without a prompt leaves it alone
    EXPECT_EQ(checks[1].prompt_place, "Name:#");
    EXPECT_EQ(screen_text(23, 3, 6), "     #");
    // Blanking uses the fill attribute, not the one the marks had before; the cell just past the
    // prompt keeps both its character and its attribute.
    for (int c = 3; c < 8; ++c) EXPECT_EQ(screen_cell(23, c).attr, screen_fill_attr) << c;
    EXPECT_EQ(screen_cell(23, 8).attr, 0x4F);
}

TEST_F(FormTest, PromptAppearsInTheDefaultTextAttribute) {
    FieldList* form = form_new(1);
    char value[] = "abcd";
    form_add_field(*form, -1, 2, 10, value, "XXXX", nullptr, "Hi", 0, -1, -1);
    std::int16_t attr_during = -1;
    // No key is queued, so the form has to wait and this runs in the middle of the edit. It
    // samples the screen first and then supplies the Enter that lets the form end.
    headless_on_wait = [&] {
        attr_during = screen_cell(23, 3).attr;
        pc_type({13});
    };
    form_run(*form);
    // The callback refers to locals of this test, so it must not stay installed after they are
    // gone.
    headless_on_wait = nullptr;
    EXPECT_EQ(attr_during, screen_text_attr);
}

TEST_F(FormTest, DefaultAttributesInScreenMode) {
    FieldList* form = form_new(1);
    char value[] = "abcd";
    // Passing -1 for the two last arguments asks for the defaults, and -1 as the window selects
    // the screen, which the form stores as window 0.
    form_add_field(*form, -1, 2, 10, value, "XXXX", nullptr, nullptr, 0, -1, -1);
    EXPECT_EQ(form->window, 0);
    EXPECT_EQ(form->fields[0].field_attr, 0x70);
    EXPECT_EQ(form->fields[0].edit_attr, 0x1E);
    EXPECT_EQ(screen_cell(2, 10).attr, 0x70);
    std::vector<std::int16_t> during;
    headless_on_wait = [&] {
        // All four cells are sampled, since the edit attribute must cover the whole field and not
        // just the cell under the cursor.
        for (int c = 10; c < 14; ++c) during.push_back(screen_cell(2, c).attr);
        pc_type({13});
    };
    form_run(*form);
    headless_on_wait = nullptr;
    EXPECT_EQ(during, std::vector<std::int16_t>(4, 0x1E));
    for (int c = 10; c < 14; ++c) EXPECT_EQ(screen_cell(2, c).attr, 0x70) << c;

    // Given attributes are kept as they are.
    FieldList* own = form_new(1);
    // The edit attribute comes before the field attribute in the arguments; swapping them would
    // still compile, as both are numbers.
    form_add_field(*own, -1, 3, 10, value, "XXXX", nullptr, nullptr, 0, 0x4E, 0x2F);
    EXPECT_EQ(own->fields[0].edit_attr, 0x4E);
    EXPECT_EQ(own->fields[0].field_attr, 0x2F);
    EXPECT_EQ(screen_cell(3, 10).attr, 0x2F);
}

TEST_F(FormTest, WindowFormSelectsItsWindowAndUsesItsAttributes) {
    // The fixture turns screen mode on, so a test that works in windows has to turn it off first.
    straight_to_screen = 0;
    const std::int16_t w = win_create(2, 2, 12, 40, nullptr, WIN_BORDER | WIN_SHOWN, 0, 0, 3, ' ');
    // Created second, this window becomes the current one, so the form has to change the selection
    // to reach its own window.
    const std::int16_t other = win_create(14, 2, 20, 40, nullptr, WIN_BORDER | WIN_SHOWN, 0, 0, 5, ' ');
    ASSERT_GT(w, 0);
    ASSERT_GT(other, 0);
    ASSERT_EQ(current_window, other);
    const WindowRecord& rec = WindowTable[w];
    // Cells are read from the window's own buffer, stored row after row, so positions count from
    // the buffer's corner and not from the screen's.
    auto cell = [&](int row, int col) { return rec.buffer[row * rec.buf_cols + col]; };

    FieldList* form = form_new(1);
    char value[] = "abcd";
    ASSERT_EQ(form_add_field(*form, w, 1, 2, value, "XXXX", nullptr, nullptr, 0, -1, -1), 0);
    EXPECT_EQ(form->window, w);
    EXPECT_EQ(form->fields[0].field_attr, rec.field_attr);
    EXPECT_EQ(form->fields[0].edit_attr, rec.edit_attr);
    EXPECT_EQ(cell(1, 2).ch, 'a');
    EXPECT_EQ(cell(1, 2).attr, rec.field_attr);
    EXPECT_EQ(current_window, other);  // adding shows the field without selecting its window

    std::int16_t selected_during = -1;
    headless_on_wait = [&] {
        selected_during = current_window;
        pc_type({'q', 13});
    };
    EXPECT_EQ(form_run(*form), 13);
    headless_on_wait = nullptr;
    EXPECT_EQ(selected_during, w);
    EXPECT_STREQ(value, "Qbcd");
    EXPECT_EQ(cell(1, 2).ch, 'Q');
    // The last cell of the field is back in the field attribute, so the whole field is redrawn
    // after the edit, not only the cell that was typed over.
    EXPECT_EQ(cell(1, 5).attr, rec.field_attr);
}

TEST_F(FormTest, HotKeyContextIsInstalledOnlyDuringItsField) {
    key_set_hotkey_hook(count_hook);
    FieldList* form = form_new(3);
    char a[] = "abcd", b[] = "efgh", c[] = "ijkl";
    form_add_field(*form, -1, 2, 10, a, "XXXX", record_check, nullptr, 0, -1, -1);
    form_add_field(*form, -1, 3, 10, b, "XXXX", record_check, nullptr, 5, -1, -1);
    form_add_field(*form, -1, 4, 10, c, "XXXX", record_check, nullptr, 0, -1, -1);
    // Each field gets an F1 and then an Enter. In field 2 the context is 5, so the hook takes the
    // F1 and the editor never sees it.
    pc_type({KC_F1, 13, KC_F1, 13, KC_F1, 13});
    EXPECT_EQ(form_run(*form), 13);
    EXPECT_EQ(hook_calls, 1);
    EXPECT_EQ(beeps(), 2);  // F1 reaches the editor of fields 1 and 3, which refuses it
    ASSERT_EQ(checks.size(), 3u);
    EXPECT_EQ(checks[0].context, 0);
    EXPECT_EQ(checks[1].context, 5);
    EXPECT_EQ(checks[2].context, 0);
    EXPECT_EQ(hotkey_context, 0);
}

TEST_F(FormTest, AFieldsContextDoesNotOverrideAnOuterOneWhenZero) {
    // This stands for a context set by the program around the form. A field with context 0 leaves
    // it in force, one with 3 replaces it during its own edit, and 7 is back afterwards.
    hotkey_context = 7;
    FieldList* form = form_new(2);
    char a[] = "ab", b[] = "cd";
    form_add_field(*form, -1, 2, 10, a, nullptr, record_check, nullptr, 0, -1, -1);
    form_add_field(*form, -1, 3, 10, b, nullptr, record_check, nullptr, 3, -1, -1);
    pc_type({13, 13});
    form_run(*form);
    ASSERT_EQ(checks.size(), 2u);
    EXPECT_EQ(checks[0].context, 7);
    EXPECT_EQ(checks[1].context, 3);
    EXPECT_EQ(hotkey_context, 7);
}

TEST_F(FormTest, FormHoldsAtMostItsRoomAndSixtyThreeFields) {
    static char values[64][4];
    for (int i = 0; i < 63; ++i) {
        std::strcpy(values[i], "abc");
        // Sixteen fields go on a row, five columns apart, so the last one, i = 62, lands at row 3,
        // column 70. Row 20 stays blank for the refused field below.
        ASSERT_EQ(field_add(std::int16_t(i / 16), std::int16_t((i % 16) * 5), values[i], nullptr), 0) << i;
    }
    std::strcpy(values[63], "xyz");
    // Had the field been accepted, the "/" of the picture would have been written into the value,
    // so an unchanged "xyz" shows that the refusal comes before any work on it.
    EXPECT_EQ(field_add(20, 0, values[63], "99/"), -1);
    EXPECT_EQ(default_form.count, 63);
    EXPECT_EQ(screen_text(20, 0, 3), "   ");  // nothing shown
    EXPECT_STREQ(values[63], "xyz");        // nor copied into the value
    fields_clear();
    EXPECT_EQ(default_form.count, 0);

    // A form made for three fields takes three: the list has no room for a fourth.
    FieldList* small = form_new(3);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(form_add_field(*small, -1, 10, 0, values[i], nullptr, nullptr, nullptr, 0, -1, -1), 0);
    EXPECT_EQ(form_add_field(*small, -1, 11, 0, values[63], "99/", nullptr, nullptr, 0, -1, -1), -1);
    EXPECT_EQ(small->count, 3);
    EXPECT_STREQ(values[63], "xyz");
    // The requested room is brought into the range 0 to 63: 100 gives 63 and -4 gives 0. A form
    // without room can exist, but refuses its first field.
    EXPECT_EQ(form_new(100)->room, 63);
    EXPECT_EQ(form_new(-4)->room, 0);
    FieldList* none = form_new(0);
    EXPECT_EQ(form_add_field(*none, -1, 11, 0, values[63], nullptr, nullptr, nullptr, 0, -1, -1), -1);

    // A list the caller declares itself has the room of the whole list.
    FieldList own;
    for (int i = 0; i < 63; ++i)
        ASSERT_EQ(form_add_field(own, -1, 12, 0, values[i], nullptr, nullptr, nullptr, 0, -1, -1), 0) << i;
    EXPECT_EQ(form_add_field(own, -1, 12, 0, values[63], nullptr, nullptr, nullptr, 0, -1, -1), -1);
}

TEST_F(FormTest, HandleOutsideTheWindowTableIsRefused) {
    FieldList* form = form_new(2);
    char value[] = "abc";
    // Unlike -1, which means the screen, -2 is not a special value and is refused just like 51,
    // with nothing counted or drawn.
    EXPECT_EQ(form_add_field(*form, 51, 2, 10, value, nullptr, nullptr, nullptr, 0, -1, -1), -1);
    EXPECT_EQ(form_add_field(*form, -2, 2, 10, value, nullptr, nullptr, nullptr, 0, -1, -1), -1);
    EXPECT_EQ(form->count, 0);
    EXPECT_EQ(screen_text(2, 10, 3), "   ");
}

TEST_F(FormTest, DefaultFormFamily) {
    // The field takes its row and column from the cursor, so the cursor must be placed before the
    // field is added.
    cursor_set(5, 10);
    char at_cursor[] = "ab";
    EXPECT_EQ(field_add_at_cursor(at_cursor, nullptr), 0);
    EXPECT_EQ(default_form.fields[0].row, 5);
    EXPECT_EQ(default_form.fields[0].col, 10);
    // Without a picture the length comes from the value, here two characters.
    EXPECT_EQ(default_form.fields[0].length, 2);
    EXPECT_EQ(screen_text(5, 10, 2), "ab");

    char full[] = "cd";
    EXPECT_EQ(field_add_full(6, 10, full, "XX", record_check, "P", 4, 0x4E, 0x2F), 0);
    const FieldEntry& entry = default_form.fields[1];
    EXPECT_EQ(entry.check, &record_check);
    EXPECT_STREQ(entry.prompt, "P");
    EXPECT_EQ(entry.context, 4);
    EXPECT_EQ(entry.edit_attr, 0x4E);
    EXPECT_EQ(entry.field_attr, 0x2F);

    // The default picture leaves the z as typed, while "XX" makes the y a capital. Each Enter
    // moves on, and the second one ends the form.
    pc_type({'z', 13, 'y', 13});
    EXPECT_EQ(fields_run(), 13);
    EXPECT_STREQ(at_cursor, "zb");
    EXPECT_STREQ(full, "Yd");
    EXPECT_EQ(default_form.count, 0);
}

TEST_F(FormTest, FieldEditWithoutMemoryForTheDefaultPictureEndsTheProgram) {
    // The call ends its process, so it runs in a child, and the parent checks the exit status and
    // the output.
    ChildResult result = run_in_child([] {
        // This makes the default picture fail as if memory had run out. It matters only because
        // the field below is given no picture of its own.
        picture_default_fail = 1;
        char value[] = "abc";
        field_edit(0, 0, value, nullptr, 0x1E, 0x70, nullptr);
    });
    EXPECT_EQ(result.exit_status, 1);
    EXPECT_EQ(result.out, "\nTERMINAL ERROR: Out of memory in getsay()\n");
}

}  // namespace
}  // namespace quorin::test
