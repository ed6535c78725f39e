// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <quorin/console/keyboard.h>
#include <quorin/entry/picture.h>
#include <quorin/entry/text_field.h>
#include "entry_fixture.h"

namespace quorin::test {
namespace {

// Drives the text editor with queued keys and checks what it leaves in the value, on the screen,
// in the cursor and in the beep count. Most tests are tables of cases handed to run, which resets
// the layer, draws the value, queues the keys and calls field_edit_text until the last key ends
// it. The editor shares insert_mode, edit_first, edit_pos and edit_last with its callers. Tests
// about what outlives one edit, about a given attribute, about fields with no entry position or
// about nested edits call the editor directly instead.
constexpr std::int16_t ROW = 5, COL = 10, ATTR = 0x1E;

struct TextCase {
    const char* what;
    const char* picture;
    const char* value;
    // 0 overwrites, 1 inserts.
    std::int16_t insert;
    // Counts from 1, while pos below counts from 0: start 3 puts the cursor at position 2. -1 asks
    // for the first entry position.
    std::int16_t start;
    std::vector<KeyCode> keys;  // the last one ends the edit
    const char* result;
    std::int16_t pos;  // cursor position when the edit ended
    long beeps;
};

class TextFieldTest : public EntryTest {
protected:
    // Shows the value, edits it with the keys, and checks the value, the cursor, the beeps and
    // that the screen shows exactly the value.
    void run(const TextCase& c) {
        SCOPED_TRACE(c.what);
        // One test runs many cases, so beeps, keys and modes of the case before must go first. The
        // settings for this case follow the reset, which could otherwise undo them.
        reset_everything();
        straight_to_screen = 1;
        insert_mode = c.insert;
        std::string value = c.value;
        // With the old value already on the screen, the comparison after the edit catches a change
        // that reached the buffer but was not drawn.
        write_at_attr(ROW, COL, value.c_str(), ATTR);
        pc_type(c.keys);
        EXPECT_EQ(field_edit_text(ROW, COL, value.data(), c.picture, ATTR, c.start), c.keys.back());
        EXPECT_EQ(value, c.result);
        EXPECT_EQ(edit_pos, c.pos);
        EXPECT_EQ(beeps(), c.beeps);
        EXPECT_EQ(screen_text(ROW, COL, int(value.size())), value);
        EXPECT_EQ(pc.cursor_row, ROW);
        EXPECT_EQ(pc.cursor_col, COL + c.pos);
        // A key left over would mean that the edit ended before its last key.
        EXPECT_TRUE(pc.input.empty());
    }
};

TEST_F(TextFieldTest, OverwriteAndTheLastPositionFlag) {
    // The cursor cannot step past the last position, so a character typed there closes it and the
    // next one beeps instead of replacing it. Typing at an earlier position and stepping onto it,
    // Backspace and Del open it again; arriving with Right does not. In the second row start 5 is
    // position 4: y goes in as Y, z beeps.
    const TextCase cases[] = {
        {"upper-cased and stepped on", "XXXXX", "abcde", 0, -1, {'q', 13}, "Qbcde", 1, 0},
        {"last position takes one character", "XXXXX", "abcde", 0, 5, {'y', 'z', 13}, "abcdY", 4, 1},
        {"typing earlier opens it again", "XXXXX", "abcde", 0, 5, {'y', KC_LEFT, 'z', 'w', 13},
         "abcZW", 4, 0},
        {"cursor keys do not reopen it", "XXXXX", "abcde", 0, 5, {'y', KC_LEFT, KC_RIGHT, 'z', 13},
         "abcdY", 4, 1},
        {"Backspace at the last blanks and reopens", "XXXXX", "abcde", 0, 5,
         {'y', 'z', KC_BACKSPACE, 'w', 13}, "abcdW", 4, 1},
        {"Del at the last reopens too", "XXXXX", "abcde", 0, 5, {'y', KC_DEL, 'w', 13}, "abcdW", 4, 0},
        {"one-position field", "X", "a", 0, -1, {'b', 'c', KC_LEFT, KC_RIGHT, 27}, "B", 0, 3},
    };
    for (const TextCase& c : cases) run(c);
}

TEST_F(TextFieldTest, PicturesDecideWhatEachPositionTakes) {
    // A typed character goes into the current position and the cursor then skips literals. With
    // start 2 in "12/45/78", the 3 replaces the 2 at position 1, the cursor passes the "/" to
    // position 3, and the 0 replaces the 4 there. A and X turn letters to upper case, a and x keep
    // them.
    const TextCase cases[] = {
        {"digit replaces and literal is passed", "99/99/99", "12/45/78", 0, -1, {'7', 13}, "72/45/78", 1, 0},
        {"typing steps over the literal", "99/99/99", "12/45/78", 0, 2, {'3', '0', 13}, "13/05/78", 4, 0},
        {"Right passes the literal", "99/99/99", "12/45/78", 0, 2, {KC_RIGHT, 13}, "12/45/78", 3, 0},
        {"Left passes it back", "99/99/99", "12/45/78", 0, 4, {KC_LEFT, 13}, "12/45/78", 1, 0},
        {"letters refused in digits", "99/99/99", "12/45/78", 0, -1, {'a', KC_RIGHT, 'b', ' ', 13},
         "12/45/78", 1, 3},
        {"A upper-cases and refuses digits", "AAAA", "    ", 0, -1, {'b', '5', 13}, "B   ", 1, 1},
        {"a keeps case", "aaaa", "    ", 0, -1, {'b', 'C', '!', 13}, "bC  ", 2, 1},
        {"x keeps case", "xxxx", "    ", 0, -1, {'b', 13}, "b   ", 1, 0},
        {"X takes any printable", "XXXX", "    ", 0, -1, {'~', ' ', 127, 13}, "~ \x7f ", 3, 0},
        {"above 127 refused everywhere", "xxxx", "    ", 0, -1, {128, 200, 255, 13}, "    ", 0, 3},
        {"literal start position", "(999)999", "(555)123", 0, -1, {'9', 13}, "(955)123", 2, 0},
    };
    for (const TextCase& c : cases) run(c);
}

TEST_F(TextFieldTest, InsertShiftsOnlyTheRunAtTheCursor) {
    // A run is a stretch of neighbouring positions with the same picture character. Inserting
    // pushes the rest of the run right and drops its last character: z at position 1 turns "ABC "
    // into "AZBC", then y gives "AZYB" and loses the C. A character shifted into the last position
    // closes it, so after "ZABC" two Rights lead to a position that refuses y, in either mode.
    const TextCase cases[] = {
        {"blank at the end of the run is lost", "XXXX", "ABC ", 1, 2, {'z', 13}, "AZBC", 2, 0},
        {"then C is lost", "XXXX", "ABC ", 1, 2, {'z', 'y', 13}, "AZYB", 3, 0},
        {"last position takes one", "XXXX", "ABC ", 1, 2, {'z', 'y', 'w', 13}, "AZYW", 3, 0},
        {"and then refuses", "XXXX", "ABC ", 1, 2, {'z', 'y', 'w', 'v', 13}, "AZYW", 3, 1},
        {"full run", "XXXX", "ABCD", 1, -1, {'z', 13}, "ZABC", 1, 0},
        {"last position closed after a shift", "XXXX", "ABCD", 1, -1,
         {'z', KC_RIGHT, KC_RIGHT, 'y', 13}, "ZABC", 3, 1},
        {"closed in overwrite mode too", "XXXX", "ABCD", 1, -1,
         {'z', KC_RIGHT, KC_RIGHT, KC_INS, 'y', 13}, "ZABC", 3, 1},
        {"Backspace reopens it", "XXXX", "ABCD", 1, -1,
         {'z', KC_RIGHT, KC_RIGHT, KC_BACKSPACE, 'y', 13}, "ZABY", 3, 0},
        {"run ends at another picture character", "XX99", "AB12", 1, -1, {'z', 13}, "ZA12", 1, 0},
        {"digits shift among digits only", "XX99", "AB12", 1, 3, {'7', 13}, "AB71", 3, 0},
        {"literal ends the run", "99-99", "12-34", 1, -1, {'5', 13}, "51-34", 1, 0},
        {"insert at a single-position run steps over the literal", "99-99", "12-34", 1, 2,
         {'5', 13}, "15-34", 3, 0},
        {"picture refuses before shifting", "XX99", "AB12", 1, 3, {'q', 13}, "AB12", 2, 1},
    };
    for (const TextCase& c : cases) run(c);
}

TEST_F(TextFieldTest, BackspaceAndDelCloseTheGapWithinTheRun) {
    // Backspace steps left first and then closes the gap there: from position 2 in "ABCD" it moves
    // to 1 and removes the B. At the last position it blanks the character without moving, and
    // only a second press moves on. A literal is stepped over, never removed: from position 3 in
    // "12/45" the 2 goes.
    const TextCase cases[] = {
        {"Del in the middle", "XXXX", "ABCD", 0, 2, {KC_DEL, 13}, "ACD ", 1, 0},
        {"Backspace before the last", "XXXX", "ABCD", 0, 3, {KC_BACKSPACE, 13}, "ACD ", 1, 0},
        {"Backspace at the last blanks in place", "XXXX", "ABCD", 0, 4, {KC_BACKSPACE, 13}, "ABC ", 3, 0},
        {"second Backspace moves", "XXXX", "ABCD", 0, 4, {KC_BACKSPACE, KC_BACKSPACE, 13}, "AB  ", 2, 0},
        {"Backspace at the first beeps", "XXXX", "ABCD", 0, -1, {KC_BACKSPACE, 13}, "ABCD", 0, 1},
        {"Del stops at the run's end", "XX99", "AB12", 0, -1, {KC_DEL, 13}, "B 12", 0, 0},
        {"Backspace over a literal", "99/99", "12/45", 0, 4, {KC_BACKSPACE, 13}, "1 /45", 1, 0},
        {"Del at the last position", "XXXX", "ABCD", 0, 4, {KC_DEL, 13}, "ABC ", 3, 0},
    };
    for (const TextCase& c : cases) run(c);
}

TEST_F(TextFieldTest, CtrlEndClearsFromTheCursorToTheEndOfTheField) {
    // Unlike Del, Ctrl-End is not held to one run: it blanks the entry positions up to the field's
    // end and leaves the literals between them. In the path case four typed characters and nine
    // blanks make up the 13 of the old value.
    const TextCase cases[] = {
        {"from the first position", "XXXX", "ABCD", 0, -1, {KC_CTRL_END, 13}, "    ", 0, 0},
        {"from the middle, the cursor stays", "XXXX", "ABCD", 0, 3, {KC_CTRL_END, 13}, "AB  ", 2, 0},
        {"typed text keeps no old tail", "XXXXXXXXXXXXX", "C:\\PCB\\CNAMES", 0, -1,
         {'d', ':', '\\', 'x', KC_CTRL_END, 13}, "D:\\X         ", 4, 0},
        {"literals are kept", "99/99/99", "12/45/78", 0, 2, {KC_CTRL_END, 13}, "1 /  /  ", 1, 0},
        {"the last position takes a character again", "XXXX", "ABCD", 0, 4,
         {'y', 'z', KC_CTRL_END, 'w', 13}, "ABCW", 3, 1},
        {"in insert mode alike", "XXXX", "ABCD", 1, 2, {KC_CTRL_END, 'z', 13}, "AZ  ", 2, 0},
    };
    for (const TextCase& c : cases) run(c);
}

TEST_F(TextFieldTest, StartPositionIsUsedOnlyWhenItIsAnEntryPosition) {
    // Enter is the only key, so pos shows directly what became of start. A start of zero or below,
    // on a literal, or past the value or picture falls back to the first entry position and does
    // not beep.
    const TextCase cases[] = {
        {"start 3", "XXXX", "ABCD", 0, 3, {13}, "ABCD", 2, 0},
        {"start 0", "XXXX", "ABCD", 0, 0, {13}, "ABCD", 0, 0},
        {"start -5", "XXXX", "ABCD", 0, -5, {13}, "ABCD", 0, 0},
        {"start 9", "XXXX", "ABCD", 0, 9, {13}, "ABCD", 0, 0},
        {"start on a literal", "99/99", "12/45", 0, 3, {13}, "12/45", 0, 0},
        {"start on the first entry after a literal", "(999)", "(123)", 0, 4, {13}, "(123)", 3, 0},
        {"start past the value", "XXXXXX", "AB", 0, 4, {13}, "AB", 0, 0},
    };
    for (const TextCase& c : cases) run(c);
}

TEST_F(TextFieldTest, EndingKeysReturnWithChangesKeptAndOtherKeysBeep) {
    for (KeyCode ending : {KC_ENTER, KC_ESC, KC_HOME, KC_UP, KC_PGUP, KC_END, KC_DOWN, KC_PGDN})
        run({"ending key", "XXXX", "abcd", 0, -1, {'q', ending}, "Qbcd", 1, 0});
    // Six refused keys give six beeps, and Esc ends the edit. The low byte of 0x100 + 0x3D is '=',
    // which picture_accepts would take for X, so the editor has to turn such keys away itself.
    run({"refused keys", "XXXX", "abcd", 0, -1,
         {KC_TAB, KC_F1, 332, 334, KC_LINE_FEED, 0x100 + 0x3D, 27}, "abcd", 0, 6});
}

TEST_F(TextFieldTest, InsToggleIsKeptForTheNextField) {
    run({"Ins switches to insert", "XXXX", "ABCD", 0, -1, {KC_INS, 'z', 13}, "ZABC", 1, 0});
    // run has left insert mode on; it must be off here so that the Ins below switches it on.
    insert_mode = 0;
    std::string value = "ABCD";
    pc_type({KC_INS, 13});
    field_edit_text(ROW, COL, value.data(), "XXXX", ATTR, -1);
    EXPECT_EQ(insert_mode, 1);
    // The second edit gets no Ins of its own. Had the mode been lost, z would overwrite the A and
    // give "ZBCD".
    pc_type({'z', 13});
    field_edit_text(ROW, COL, value.data(), "XXXX", ATTR, -1);
    EXPECT_EQ(value, "ZABC");
}

TEST_F(TextFieldTest, WritesInTheGivenAttributeAndLeavesCursorFollowOn) {
    std::string value = "ABCD";
    write_at_attr(ROW, COL, value.c_str(), 0x07);
    insert_mode = 1;
    // The insert makes "ZABC" and Del then takes the A at position 1, so the whole run is redrawn
    // in the new attribute while the cell behind the field keeps 0x07.
    pc_type({'z', KC_DEL, 13});
    field_edit_text(ROW, COL, value.data(), "XXXX", 0x4F, -1);
    EXPECT_EQ(value, "ZBC ");
    for (int c = 0; c < 4; ++c) EXPECT_EQ(screen_cell(ROW, COL + c).attr, 0x4F) << c;
    EXPECT_EQ(screen_cell(ROW, COL + 4).attr, 0x07);
    EXPECT_EQ(cursor_follow, 1);
}

TEST_F(TextFieldTest, PictureWithoutEntryPositionChangesNothing) {
    // The value is shown as it is; entry positions beyond its end do not count.
    const TextCase cases[] = {
        {"only literals", "--/--", "ab/cd", 0, -1, {'x', KC_BACKSPACE, KC_DEL, KC_LEFT, 13}, "ab/cd", -1, 4},
        {"entries only past the value", "--XX", "ab", 1, 2, {'x', KC_PGDN}, "ab", -1, 1},
    };
    // run does not fit here: with pos -1 it would look for the cursor one column left of the
    // field, while the editor keeps it on the first column. The value is not drawn beforehand
    // either, so text and attribute on the screen must come from the editor.
    for (const TextCase& c : cases) {
        SCOPED_TRACE(c.what);
        reset_everything();
        straight_to_screen = 1;
        std::string value = c.value;
        pc_type(c.keys);
        EXPECT_EQ(field_edit_text(ROW, COL, value.data(), c.picture, ATTR, c.start), c.keys.back());
        EXPECT_EQ(value, c.result);
        EXPECT_EQ(beeps(), c.beeps);
        EXPECT_EQ(pc.cursor_col, COL);
        // One column more than the value is read, to show that the picture's extra positions draw
        // nothing.
        EXPECT_EQ(screen_text(ROW, COL, int(value.size()) + 1), value + " ");
        EXPECT_EQ(screen_cell(ROW, COL).attr, ATTR);
    }
}

// A hot-key hook runs inside the editor's key_get and may edit a field of its own, which sets
// the shared edit state for that field. The interrupted field goes on with its own positions:
// here a longer field left edit_pos and edit_last at 7, past the end of the two-character one.
void edit_a_longer_field() {
    char help[] = "abcdefgh";
    // Row 12 keeps this field clear of the one being interrupted. Its keys come from the same
    // queue, so the test has to supply them between F1 and the outer field's keys.
    field_edit_text(12, 0, help, "xxxxxxxx", ATTR, -1);
}

TEST_F(TextFieldTest, AFieldEditedInsideAHookLeavesTheInterruptedFieldItsPositions) {
    key_set_hotkey_hook(edit_a_longer_field);
    // With the hook and a context set, F1 runs the hook and does not beep, whereas the
    // refused-keys case above counts it as a beep.
    key_set_hotkey_context(1);
    // Buffers exactly as long as their text, so the sanitizers see any access past them.
    std::unique_ptr<char[]> value(new char[3]{'a', 'b', 0});
    std::unique_ptr<char[]> picture(new char[3]{'X', 'X', 0});
    // F1 starts the inner edit, the seven Rights take its cursor from 0 to 7, and 13 ends it. Only
    // q and the last 13 reach the outer field, which must still be at position 0: q becomes Q
    // there and the cursor steps to 1. Going on at 7 would write beyond the three-byte buffer.
    pc_type({KC_F1, KC_RIGHT, KC_RIGHT, KC_RIGHT, KC_RIGHT, KC_RIGHT, KC_RIGHT, KC_RIGHT,
             13, 'q', 13});
    EXPECT_EQ(field_edit_text(ROW, COL, value.get(), picture.get(), ATTR, -1), 13);
    EXPECT_STREQ(value.get(), "Qb");
    // After the return the shared variables must describe the outer field again, since callers
    // read them to learn where the edit ended.
    EXPECT_EQ(edit_first, 0);
    EXPECT_EQ(edit_last, 1);
    EXPECT_EQ(edit_pos, 1);
    EXPECT_EQ(beeps(), 0);
    EXPECT_TRUE(pc.input.empty());
}

}  // namespace
}  // namespace quorin::test
