// SPDX-License-Identifier: MIT
#include <quorin/entry/text_field.h>

#include <quorin/console/keyboard.h>
#include <quorin/console/speaker.h>
#include <quorin/entry/form.h>
#include <quorin/entry/picture.h>
#include <quorin/output/cursor.h>

namespace quorin {

namespace {

// One call of the editor: where the field is, what it edits, and the last-position flag,
// which decides whether a character may still be typed at edit_last.
struct TextEdit {
    std::int16_t row, col;
    char* value;
    const char* picture;
    std::int16_t attr;
    bool last_open = true;

    void place_cursor() const { cursor_set(row, std::int16_t(col + edit_pos)); }
    void show(char c) const { write_char(byte_of(c), attr); }
    bool is_entry(std::int16_t k) const { return picture_entry_char(picture[k]) != 0; }

    // The nearest entry position right of `from`, not beyond edit_last; -1 when none.
    std::int16_t entry_right_of(std::int16_t from) const {
        for (std::int16_t k = from + 1; k <= edit_last; ++k)
            if (is_entry(k)) return k;
        return -1;
    }
    // The nearest entry position left of `from`, not before edit_first; -1 when none.
    std::int16_t entry_left_of(std::int16_t from) const {
        for (std::int16_t k = from - 1; k >= edit_first; --k)
            if (is_entry(k)) return k;
        return -1;
    }

    // The entry position nearest to column k of the field, the one on its left first.
    std::int16_t entry_near(std::int16_t k) const {
        if (k < edit_first) return edit_first;
        if (k > edit_last) k = edit_last;
        if (is_entry(k)) return k;
        const std::int16_t left = entry_left_of(k);
        return left >= 0 ? left : entry_right_of(k);
    }

    bool click();
    void type(KeyCode key);
    void type_over(char c);
    void type_insert(char c);
    void backspace();
    void del();
    void clear_to_end();
    void left();
    void right();
};

// A left click on this field puts the cursor there, as far as its entry positions allow; true
// when the click is on another field of the running form, which ends the edit.
bool TextEdit::click() {
    std::int16_t k = 0;
    if (!field_click_in(row, col, text_field_width(value, picture), k)) return field_click_leaves();
    edit_pos = entry_near(k);
    return false;
}

void TextEdit::type(KeyCode key) {
    const char p = picture[edit_pos];
    if (!picture_accepts(key, p)) {
        beep();
        return;
    }
    unsigned char c = std::uint8_t(key & 0xFF);
    if ((p == 'X' || p == 'A') && c >= 'a' && c <= 'z') c = std::uint8_t(c - 32);
    if (insert_mode)
        type_insert(char(c));
    else
        type_over(char(c));
}

void TextEdit::type_over(char c) {
    if (edit_pos < edit_last) {
        last_open = true;
    } else {
        if (!last_open) {
            beep();
            return;
        }
        last_open = false;
    }
    value[edit_pos] = c;
    show(c);
    const std::int16_t next = entry_right_of(edit_pos);
    if (next >= 0) edit_pos = next;
}

void TextEdit::type_insert(char c) {
    if (edit_pos == edit_last && !last_open) {
        beep();
        return;
    }
    const std::int16_t s = edit_pos;
    const char run = picture[s];
    // The run of like picture characters from s takes the new character; each of its
    // characters moves one place right and the one pushed past its end is lost.
    cursor_follow = 0;
    char carried = value[s];
    value[s] = c;
    show(c);
    std::int16_t shifted = 0;
    for (std::int16_t t = s + 1; t <= edit_last && picture[t] == run; ++t, ++shifted) {
        const char next = value[t];
        value[t] = carried;
        carried = next;
        show(value[t]);
    }
    cursor_follow = 1;
    if (shifted > 0) {
        edit_pos = s + 1;
    } else {
        const std::int16_t next = entry_right_of(s);
        if (next >= 0) edit_pos = next;
    }
    if (s < edit_last || value[edit_last] == ' ')
        last_open = edit_pos == edit_last;
    else
        last_open = false;
}

void TextEdit::backspace() {
    if (edit_pos <= edit_first) {
        beep();
        return;
    }
    if (edit_pos == edit_last && value[edit_last] != ' ') {
        value[edit_last] = ' ';
        show(' ');
        last_open = true;
        return;
    }
    const std::int16_t previous = entry_left_of(edit_pos);
    if (previous >= 0) edit_pos = previous;
    del();
}

void TextEdit::del() {
    // The run from the cursor closes over the deleted character; its end becomes a blank.
    place_cursor();
    const char run = picture[edit_pos];
    cursor_follow = 0;
    std::int16_t t = edit_pos;
    for (; t < edit_last && picture[t + 1] == run; ++t) {
        value[t] = value[t + 1];
        show(value[t]);
    }
    if (is_entry(t)) {
        value[t] = ' ';
        show(' ');
    }
    cursor_follow = 1;
    last_open = true;
}

void TextEdit::clear_to_end() {
    // Every entry position from the cursor on becomes a blank; literals keep their characters,
    // and the last position takes a character again, as after Del.
    place_cursor();
    cursor_follow = 0;
    for (std::int16_t t = edit_pos; t <= edit_last; ++t) {
        if (is_entry(t)) value[t] = ' ';
        show(value[t]);
    }
    cursor_follow = 1;
    last_open = true;
}

void TextEdit::left() {
    const std::int16_t previous = edit_pos > edit_first ? entry_left_of(edit_pos) : -1;
    if (previous < 0) {
        beep();
        return;
    }
    edit_pos = previous;
}

void TextEdit::right() {
    const std::int16_t next = edit_pos < edit_last ? entry_right_of(edit_pos) : -1;
    if (next < 0) {
        beep();
        return;
    }
    edit_pos = next;
}

// Hooks run inside key_get and may edit a field of their own, which resets the shared edit
// state; the positions of this field are put back before its key is acted on.
KeyCode key_get_keeping_positions() {
    const std::int16_t first = edit_first, last = edit_last, pos = edit_pos;
    const KeyCode key = key_get();
    edit_first = first;
    edit_last = last;
    edit_pos = pos;
    return key;
}

// A field without any entry position is only shown and changes nothing: every key but an
// ending one is refused.
KeyCode show_until_ending_key(std::int16_t row, std::int16_t col, const char* value,
                              std::int16_t attr) {
    write_at_attr(row, col, value, attr);
    cursor_set(row, col);
    for (;;) {
        const KeyCode key = key_get();
        if (ends_field_edit(key) || field_click_ends_edit(key)) return key;
        if (!key_is_mouse(key)) beep();
    }
}

}  // namespace

KeyCode field_edit_text(std::int16_t row, std::int16_t col, char* value, const char* picture,
                        std::int16_t attr, std::int16_t start) {
    text_edit_bounds(value, picture);
    if (edit_first < 0) return show_until_ending_key(row, col, value, attr);
    if (start != -1 && start - 1 >= edit_first && start - 1 <= edit_last &&
        picture_entry_char(picture[start - 1]))
        edit_pos = std::int16_t(start - 1);

    TextEdit edit{row, col, value, picture, attr};
    for (;;) {
        edit.place_cursor();
        const KeyCode key = key_get_keeping_positions();
        if (ends_field_edit(key)) return key;
        if (key == KC_MOUSE_LEFT_DOWN) {
            if (edit.click()) return key;
        } else if (key_is_mouse(key)) {
            // Other buttons, releases, drags and the wheel mean nothing in a field.
        } else if (key >= 32 && key <= 127)
            edit.type(key);
        else if (key == KC_BACKSPACE)
            edit.backspace();
        else if (key == KC_DEL)
            edit.del();
        else if (key == KC_CTRL_END)
            edit.clear_to_end();
        else if (key == KC_LEFT)
            edit.left();
        else if (key == KC_RIGHT)
            edit.right();
        else if (key == KC_INS)
            insert_mode = insert_mode ? 0 : 1;
        else
            beep();
    }
}

}  // namespace quorin
