// SPDX-License-Identifier: MIT
// Forms: lists of fields edited one after another.
#pragma once

#include <cstdint>

#include <quorin/console/types.h>

namespace quorin {

constexpr int FORM_MAX_FIELDS = 63;

// Called with the field's value after an edit: 0 accepts it; any other result edits the field
// again (for a text field, starting at that 1-based position when it is an entry position).
using CheckRoutine = std::int16_t (*)(char* value);

struct FieldEntry {
    std::int16_t row = 0, col = 0;
    std::int16_t length = 0;        // length of the value when the field was added
    char* value = nullptr;          // the caller's buffer, edited in place
    const char* picture = nullptr;  // nullptr: "x" over the value's length
    const char* prompt = nullptr;
    std::int16_t context = 0;       // hot-key context while the field is edited
    CheckRoutine check = nullptr;
    std::int16_t edit_attr = 0, field_attr = 0;
};

struct FieldList {
    std::int16_t current = 0;  // 1-based number of the field being edited by form_run
    std::int16_t count = 0;    // fields in the form; form_run sets it to 0 when it ends
    std::int16_t window = 0;   // window the fields belong to, 0 = current window or screen
    std::int16_t room = FORM_MAX_FIELDS;  // fields the list was made for (form_new: fewer)
    FieldEntry fields[FORM_MAX_FIELDS];  // field number n is fields[n - 1]
};

// The form of the default-form family (field_add ... fields_clear): room for 63 fields.
extern FieldList default_form;

// A new empty form with room for n fields (clamped to 0-63), or nullptr when no memory is left.
// The form lives until the program ends; the caller never frees it.
FieldList* form_new(std::int16_t n);
// Appends a field and shows its current value at once (literals of a text picture are copied
// into the value). w -1 is the current window; attributes -1 take the window's (window mode) or
// the screen's defaults. Value, picture and prompt stay the caller's and must outlive the form.
// Returns 0, or -1 with nothing stored or shown when the form is full (its room, at most 63)
// or w names no window-table slot.
std::int16_t form_add_field(FieldList& form, std::int16_t w, std::int16_t row, std::int16_t col,
                            char* value, const char* picture, CheckRoutine check,
                            const char* prompt, std::int16_t context, std::int16_t edit_attr,
                            std::int16_t field_attr);
// Edits the fields one after another (Enter, Up, Down, Home, End and a left click on another
// field move, the click with the cursor at the clicked place as far as the field allows;
// PgDn and Esc end) and
// returns the key that ended the form: 13, 27 or 337. The form is empty afterwards; an empty
// form returns 13 at once without reading a key.
KeyCode form_run(FieldList& form);
// Edits one field with the text or numeric editor, chosen by its picture (nullptr = "x" over
// the value), again while the check routine refuses the value, unless Esc or PgDn ended the
// edit. Returns the ending key. Ends the program through fatal_error when no memory is left
// for a default picture.
KeyCode field_edit(std::int16_t row, std::int16_t col, char* value, const char* picture,
                   std::int16_t edit_attr, std::int16_t field_attr, CheckRoutine check);

// For the field editors, on a left click (the KC_MOUSE_LEFT_DOWN key_get just handed out, at
// mouse_row, mouse_col): the place it clicked in the coordinates fields are given in, the
// current window's buffer in window mode (false when the cell shows no part of its inside) or
// else the screen.
bool field_click_place(std::int16_t& row, std::int16_t& col);
// Whether that click fell on one of the `width` cells from (row, col); `offset` is then the
// cell's, counted from 0.
bool field_click_in(std::int16_t row, std::int16_t col, std::int16_t width, std::int16_t& offset);
// Whether that click lands on a field of the form that form_run is running other than the one
// it edits: the edit then ends with the click, and the form moves to the clicked field.
bool field_click_leaves();
// Whether `key` is such a click: a field's editor ends its edit on it.
bool field_click_ends_edit(KeyCode key);

// The default-form family: form_add_field on default_form with the current window, and
// field_add with no check, prompt or context and the default attributes.
std::int16_t field_add(std::int16_t row, std::int16_t col, char* value, const char* picture);
// field_add at the cursor of the current window (window mode) or of the screen.
std::int16_t field_add_at_cursor(char* value, const char* picture);
std::int16_t field_add_full(std::int16_t row, std::int16_t col, char* value, const char* picture,
                            CheckRoutine check, const char* prompt, std::int16_t context,
                            std::int16_t edit_attr, std::int16_t field_attr);
KeyCode fields_run();
// Empties default_form.
void fields_clear();

// Empties default_form (room 63) and releases every form made by form_new, so that a reset
// layer starts as a new run of the program would.
void forms_reset();

}  // namespace quorin
