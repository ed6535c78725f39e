// SPDX-License-Identifier: MIT
// Any key stream, mouse events among the keys (clicks on the field's row and the rows around
// it), into a text or numeric field with any value and picture, within the layout's limits or
// far outside them: nothing may be read or written outside the value, the picture
// or the layout area (the sanitizers watch), the value keeps its length, the picture is never
// changed.
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <quorin/console/keyboard.h>
#include <quorin/console/pc.h>
#include <quorin/entry/form.h>
#include "fuzz/fuzz_input.h"
#include "support/fixture.h"

using namespace quorin;

namespace {

const KeyCode EXTENDED_KEYS[] = {KC_F1, KC_F2, KC_HOME, KC_UP, KC_PGUP, KC_LEFT, KC_RIGHT,
                                 KC_END, KC_DOWN, KC_PGDN, KC_INS, KC_DEL, 332, 334, 256 + 255};

using Input = quorin::fuzz::FuzzInput;

// Bytes of text without NUL, so the string's length is the byte count.
std::vector<char> take_text(Input& in, std::size_t length) {
    std::vector<char> text(length + 1, 0);
    for (std::size_t i = 0; i < length; ++i) {
        char c = char(in.next());
        text[i] = c ? c : ' ';
    }
    return text;
}

constexpr std::int16_t FIELD_ROW = 10, FIELD_COL = 5;

// Queues the next key, or a mouse event on a cell of the field's row or a row beside it.
void queue_key(Input& in) {
    std::uint8_t kind = in.next();
    if (kind < 0xE0) return pc_type({KeyCode(kind % 0x80 ? kind % 0x80 : ' ')});
    if (kind < 0xF0) return pc_type({EXTENDED_KEYS[in.next() % std::size(EXTENDED_KEYS)]});
    const auto event = KeyCode(KC_MOUSE_LEFT_DOWN + in.next() % (KC_MOUSE_WHEEL_DOWN - KC_MOUSE_LEFT_DOWN + 1));
    const auto row = std::int16_t(FIELD_ROW - 1 + in.next() % 3);
    pc_mouse(event, row, std::int16_t(in.next() % SCREEN_COLS));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    quorin::test::reset_everything();
    Input in{data, size};
    std::size_t value_length = in.next() % 60;
    std::size_t picture_length = in.next() % 70;
    bool numeric_hint = in.next() & 1;
    std::vector<char> value = take_text(in, value_length);
    std::vector<char> picture = take_text(in, picture_length);
    if (numeric_hint && picture_length > 0) picture[in.next() % picture_length] = '#';
    const std::string picture_before(picture.data());

    for (int keys = 0; in.more() && keys < 400; ++keys) queue_key(in);
    pc_type({KC_ESC});

    // Each ending key but Esc starts the field again, as a form would.
    try {
        while (field_edit(FIELD_ROW, FIELD_COL, value.data(), picture.data(), 0x1F, 0x0E, nullptr) != KC_ESC) {
        }
    } catch (const HeadlessStarved&) {
    }

    if (std::strlen(value.data()) != value_length) std::abort();
    if (picture_before != picture.data()) std::abort();
    return 0;
}
