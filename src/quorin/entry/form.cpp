// SPDX-License-Identifier: MIT
#include <quorin/entry/form.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include <quorin/console/colours.h>
#include <quorin/console/keyboard.h>
#include <quorin/console/screen.h>
#include <quorin/entry/number_field.h>
#include <quorin/entry/picture.h>
#include <quorin/entry/text_field.h>
#include <quorin/output/cursor.h>
#include <quorin/window/hit.h>
#include <quorin/window/table.h>

namespace quorin {

FieldList default_form;

namespace {

// The form form_run is running (the innermost, when a hook runs one of its own), or none.
FieldList* running_form = nullptr;

// Forms made by form_new live until the program ends (or the layer is reset); holding them here
// keeps them reachable.
std::vector<std::unique_ptr<FieldList>>& made_forms() {
    static std::vector<std::unique_ptr<FieldList>> forms;
    return forms;
}

std::int16_t form_capacity(const FieldList& form) {
    return std::int16_t(std::clamp<int>(form.room, 0, FORM_MAX_FIELDS));
}

bool ends_form_edit_key(KeyCode key) { return key == KC_ESC || key == KC_PGDN; }

// How many columns a field takes where it is shown.
std::int16_t field_width(const FieldEntry& field) {
    if (field.picture == nullptr) return std::int16_t(std::strlen(field.value));
    if (picture_is_numeric(field.picture)) return numeric_picture_length(field.picture);
    return text_field_width(field.value, field.picture);
}

// The number of the form's field shown at (row, col), 0 when none is.
std::int16_t field_at(const FieldList& form, std::int16_t row, std::int16_t col) {
    for (std::int16_t n = 1; n <= form.count; ++n) {
        const FieldEntry& field = form.fields[n - 1];
        if (field.row == row && col >= field.col && col < field.col + field_width(field)) return n;
    }
    return 0;
}

// The field of `form` other than its current one that the last left click fell on, or 0.
std::int16_t other_field_clicked(const FieldList& form) {
    std::int16_t row = 0, col = 0;
    const std::int16_t n = field_click_place(row, col) ? field_at(form, row, col) : 0;
    return n == form.current ? 0 : n;
}

// The field a left click moves the form to: the one clicked (an editor ended on it), else the
// same field again. The click is pushed back, so that the clicked field's editor starts by
// placing its cursor where it fell.
std::int16_t clicked_field(const FieldList& form) {
    const std::int16_t n = other_field_clicked(form);
    if (n == 0) return form.current;
    key_push(KC_MOUSE_LEFT_DOWN);
    return n;
}

// The field number form_run edits after a field's edit ended with `key`.
std::int16_t next_field(std::int16_t current, std::int16_t count, KeyCode key) {
    switch (key) {
    case KC_ENTER: return std::int16_t(current + 1);
    case KC_UP: return current == 1 ? count : std::int16_t(current - 1);
    case KC_DOWN: return current == count ? std::int16_t(1) : std::int16_t(current + 1);
    case KC_HOME: return 1;
    case KC_END: return count;
    case KC_PGDN: case KC_ESC: return std::int16_t(count + 1);
    default: return current;  // PgUp, or Del from the numeric editor: the same field again
    }
}

KeyCode edit_number(std::int16_t row, std::int16_t col, char* value, const char* picture,
                    std::int16_t edit_attr, std::int16_t field_attr, CheckRoutine check) {
    number_layout(value, picture);
    number_show(row, col, value, picture, edit_attr);
    KeyCode key;
    do {
        key = field_edit_number(row, col, value, picture, edit_attr);
    } while (check != nullptr && !ends_form_edit_key(key) && check(value) != 0);
    number_show(row, col, value, picture, field_attr);
    return key;
}

// Writes the cells of a text field: the value's characters over the field's width.
void text_field_show(std::int16_t row, std::int16_t col, const char* value, const char* picture,
                     std::int16_t attr) {
    write_at_attr(row, col, std::string(value, std::size_t(text_field_width(value, picture))).c_str(), attr);
}

KeyCode edit_text(std::int16_t row, std::int16_t col, char* value, const char* picture,
                  std::int16_t edit_attr, std::int16_t field_attr, CheckRoutine check) {
    text_field_show(row, col, value, picture, edit_attr);
    std::int16_t start = -1;
    KeyCode key;
    for (;;) {
        key = field_edit_text(row, col, value, picture, edit_attr, start);
        if (check == nullptr || ends_form_edit_key(key)) break;
        // A refusal also says where the cursor starts on the next try.
        start = check(value);
        if (start == 0) break;
    }
    text_field_show(row, col, value, picture, field_attr);
    return key;
}

// Shows the field's prompt, installs its hot-key context, edits it, then undoes both.
KeyCode run_field(const FieldEntry& field) {
    const bool windowed = window_mode();
    if (field.prompt != nullptr) write_at(prompt_row, prompt_col, field.prompt);
    const std::int16_t kept_context = hotkey_context;
    if (field.context != 0) hotkey_context = field.context;

    std::int16_t edit_attr = field.edit_attr, field_attr = field.field_attr;
    if (edit_attr == -1) {
        const WindowRecord& w = WindowTable[current_window];
        edit_attr = windowed ? w.edit_attr : screen_edit_attr;
        field_attr = windowed ? w.field_attr : screen_field_attr;
    }
    const KeyCode key = field_edit(field.row, field.col, field.value, field.picture, edit_attr,
                                   field_attr, field.check);

    if (field.prompt != nullptr) {
        cursor_set(prompt_row, prompt_col);
        write_blanks(std::int16_t(std::strlen(field.prompt)),
                     window_mode() ? WindowTable[current_window].fill_attr : screen_fill_attr);
    }
    if (field.context != 0) hotkey_context = kept_context;
    return key;
}

}  // namespace

void forms_reset() {
    running_form = nullptr;
    made_forms().clear();
    default_form = FieldList{};
}

FieldList* form_new(std::int16_t n) {
    std::unique_ptr<FieldList> form(new (std::nothrow) FieldList{});
    if (!form) return nullptr;
    form->room = std::int16_t(std::clamp<int>(n, 0, FORM_MAX_FIELDS));
    made_forms().push_back(std::move(form));
    return made_forms().back().get();
}

std::int16_t form_add_field(FieldList& form, std::int16_t w, std::int16_t row, std::int16_t col,
                            char* value, const char* picture, CheckRoutine check,
                            const char* prompt, std::int16_t context, std::int16_t edit_attr,
                            std::int16_t field_attr) {
    if (form.count >= form_capacity(form)) return -1;
    if (w == -1) w = current_window;
    // A handle outside the window table names no window: nothing to take attributes from.
    if (w < 0 || w >= WINDOW_COUNT) return -1;

    FieldEntry& field = form.fields[form.count++];
    field.row = row;
    field.col = col;
    field.length = std::int16_t(std::strlen(value));
    field.value = value;
    field.picture = picture;
    field.prompt = prompt;
    field.context = context;
    field.check = check;

    const bool windowed = window_mode();
    const WindowRecord& window = WindowTable[w];
    field.field_attr = field_attr != -1 ? field_attr : windowed ? window.field_attr : screen_field_attr;
    field.edit_attr = edit_attr != -1 ? edit_attr : windowed ? window.edit_attr : screen_edit_attr;
    if (!windowed) w = 0;
    form.window = w;
    getsay(w, row, col, value, picture, field.field_attr);
    return 0;
}

KeyCode form_run(FieldList& form) {
    // An empty form ends at once, as if Enter had been pressed after its last field.
    if (form.count <= 0) {
        form.count = 0;
        return KC_ENTER;
    }
    form.current = 1;
    if (form.window != 0 && form.window != current_window && window_mode()) win_select(form.window);
    KeyCode key = KC_ENTER;
    FieldList* const outer_form = running_form;
    running_form = &form;
    // A check routine or hook may empty the form while it runs; End or Up then ask for field
    // number count, 0, which is no field: the form ends instead.
    while (form.current >= 1 && form.current <= form.count) {
        key = run_field(form.fields[form.current - 1]);
        form.current = key == KC_MOUSE_LEFT_DOWN ? clicked_field(form) : next_field(form.current, form.count, key);
    }
    running_form = outer_form;
    form.count = 0;
    return key;
}

bool field_click_place(std::int16_t& row, std::int16_t& col) {
    if (!window_mode()) {
        row = mouse_row;
        col = mouse_col;
        return true;
    }
    const WinHit hit = win_hit(mouse_row, mouse_col);
    if (hit.window != current_window || hit.part != WIN_PART_INTERIOR) return false;
    row = hit.buf_row;
    col = hit.buf_col;
    return true;
}

bool field_click_in(std::int16_t row, std::int16_t col, std::int16_t width, std::int16_t& offset) {
    std::int16_t r = 0, c = 0;
    if (!field_click_place(r, c) || r != row || c < col || c >= col + width) return false;
    offset = std::int16_t(c - col);
    return true;
}

bool field_click_leaves() { return running_form != nullptr && other_field_clicked(*running_form) != 0; }

bool field_click_ends_edit(KeyCode key) { return key == KC_MOUSE_LEFT_DOWN && field_click_leaves(); }

KeyCode field_edit(std::int16_t row, std::int16_t col, char* value, const char* picture,
                   std::int16_t edit_attr, std::int16_t field_attr, CheckRoutine check) {
    // A default picture lives for this call only, however the call ends.
    std::unique_ptr<char, decltype(&std::free)> made(nullptr, &std::free);
    if (picture == nullptr) {
        made.reset(picture_default(value));
        if (!made) fatal_error("Out of memory in getsay()");
        picture = made.get();
    }
    return picture_is_numeric(picture)
               ? edit_number(row, col, value, picture, edit_attr, field_attr, check)
               : edit_text(row, col, value, picture, edit_attr, field_attr, check);
}

std::int16_t field_add_full(std::int16_t row, std::int16_t col, char* value, const char* picture,
                            CheckRoutine check, const char* prompt, std::int16_t context,
                            std::int16_t edit_attr, std::int16_t field_attr) {
    return form_add_field(default_form, -1, row, col, value, picture, check, prompt, context,
                          edit_attr, field_attr);
}

std::int16_t field_add(std::int16_t row, std::int16_t col, char* value, const char* picture) {
    return field_add_full(row, col, value, picture, nullptr, nullptr, 0, -1, -1);
}

std::int16_t field_add_at_cursor(char* value, const char* picture) {
    if (window_mode()) {
        const WindowRecord& w = WindowTable[current_window];
        return field_add(w.cur_row, w.cur_col, value, picture);
    }
    return field_add(screen_cur_row, screen_cur_col, value, picture);
}

KeyCode fields_run() { return form_run(default_form); }

void fields_clear() { default_form.count = 0; }

}  // namespace quorin
