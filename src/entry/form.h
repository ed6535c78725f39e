// Forms: lists of fields edited one after another.
#pragma once

#include <cstdint>

#include "console/types.h"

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
    std::int16_t room = 0;     // fields the list was made for (at most FORM_MAX_FIELDS)
    FieldEntry fields[FORM_MAX_FIELDS];  // field number n is fields[n - 1]
};

extern FieldList default_form;

// A new empty form with room for n fields (at most 63), never freed.
FieldList* form_new(std::int16_t n);
std::int16_t form_add_field(FieldList& form, std::int16_t w, std::int16_t row, std::int16_t col,
                            char* value, const char* picture, CheckRoutine check,
                            const char* prompt, std::int16_t context, std::int16_t edit_attr,
                            std::int16_t field_attr);
KeyCode form_run(FieldList& form);
KeyCode field_edit(std::int16_t row, std::int16_t col, char* value, const char* picture,
                   std::int16_t edit_attr, std::int16_t field_attr, CheckRoutine check);

std::int16_t field_add(std::int16_t row, std::int16_t col, char* value, const char* picture);
std::int16_t field_add_at_cursor(char* value, const char* picture);
std::int16_t field_add_full(std::int16_t row, std::int16_t col, char* value, const char* picture,
                            CheckRoutine check, const char* prompt, std::int16_t context,
                            std::int16_t edit_attr, std::int16_t field_attr);
KeyCode fields_run();
void fields_clear();

void forms_reset();

}  // namespace quorin
