// SPDX-License-Identifier: MIT
#include <quorin/console/terminal/mouse_report.h>

#include <quorin/console/keyboard.h>

namespace quorin {
namespace {

// The bits of a report's button number.
constexpr int BUTTON_BITS = 3;     // 0 left, 1 middle, 2 right, 3 none (an X10 release)
constexpr int BUTTON_NONE = 3;
constexpr int MOTION_BIT = 32;     // moved with the button held
constexpr int WHEEL_BIT = 64;      // 64 + 0 up, 64 + 1 down; 64 + 2 and 3 are sideways
constexpr int EXTRA_BUTTON_BIT = 128;  // buttons 8 to 11
constexpr int X10_OFFSET = 32;     // what the X10 form adds to every value
// Larger numbers are nobody's cell; the report is dropped.
constexpr int SGR_VALUE_MOST = 9999;

struct ButtonCodes {
    KeyCode down, up, drag;
};
constexpr ButtonCodes BUTTONS[3] = {
    {KC_MOUSE_LEFT_DOWN, KC_MOUSE_LEFT_UP, KC_MOUSE_LEFT_DRAG},
    {KC_MOUSE_MIDDLE_DOWN, KC_MOUSE_MIDDLE_UP, KC_MOUSE_MIDDLE_DRAG},
    {KC_MOUSE_RIGHT_DOWN, KC_MOUSE_RIGHT_UP, KC_MOUSE_RIGHT_DRAG},
};

// The event of a button number; `released` for SGR's "m". 0 for what is none of ours: the
// wheel sideways, the extra buttons, a move without a button held.
KeyCode event_of(int button, bool released, KeyCode& x10_pressed) {
    if (button & EXTRA_BUTTON_BIT) return 0;
    const int which = button & BUTTON_BITS;
    if (button & WHEEL_BIT) {
        if (released || which > 1) return 0;
        return which == 0 ? KC_MOUSE_WHEEL_UP : KC_MOUSE_WHEEL_DOWN;
    }
    if (button & MOTION_BIT) return which == BUTTON_NONE ? 0 : BUTTONS[which].drag;
    if (which == BUTTON_NONE) {  // the X10 form's release names no button: the one pressed last
        const KeyCode up = x10_pressed == 0 ? 0 : KeyCode(x10_pressed + 1);
        x10_pressed = 0;
        return up;
    }
    if (released) return BUTTONS[which].up;
    x10_pressed = BUTTONS[which].down;
    return BUTTONS[which].down;
}

MouseStep finish(KeyCode event, int row, int col, MouseReport& report) {
    if (event == 0 || row < 0 || col < 0) return MouseStep::DROPPED;
    report = {event, row, col};
    return MouseStep::DONE;
}

// One coordinate or the button of an X10 report is complete.
MouseStep x10_value(MouseReader& r, int value, MouseReport& report) {
    r.values[r.count++] = value;
    if (r.count < 3) return MouseStep::MORE;
    if (r.odd) return MouseStep::DROPPED;
    const KeyCode event = event_of(r.values[0] - X10_OFFSET, false, r.x10_pressed);
    return finish(event, r.values[2] - X10_OFFSET - 1, r.values[1] - X10_OFFSET - 1, report);
}

bool utf8_lead_of_two(std::uint8_t byte) { return byte >= 0xC2 && byte <= 0xDF; }
bool utf8_continuation(std::uint8_t byte) { return (byte & 0xC0) == 0x80; }

}  // namespace

void mouse_report_begin(MouseReader& reader) {
    const KeyCode pressed = reader.x10_pressed;
    reader = MouseReader{};
    reader.x10_pressed = pressed;
}

void mouse_report_cut(MouseReader& reader) { reader.odd = true; }

bool mouse_x10_raw(std::uint8_t byte) { return byte >= X10_OFFSET; }

MouseStep mouse_sgr_byte(MouseReader& r, std::uint8_t byte, MouseReport& report) {
    if (byte < 0x20 || byte >= 0x7F) return MouseStep::CUT;
    if (r.count == 0) r.count = 1;
    if (byte >= '0' && byte <= '9') {
        int& value = r.values[r.count - 1];
        value = value * 10 + (byte - '0');
        if (value > SGR_VALUE_MOST) {
            r.odd = true;
            value = 0;
        }
        return MouseStep::MORE;
    }
    if (byte == ';') {
        if (r.count == 3) r.odd = true;
        else ++r.count;
        return MouseStep::MORE;
    }
    if (byte < 0x40) {  // another parameter byte: no form of ours
        r.odd = true;
        return MouseStep::MORE;
    }
    if ((byte != 'M' && byte != 'm') || r.odd || r.count != 3) return MouseStep::DROPPED;
    const KeyCode event = event_of(r.values[0], byte == 'm', r.x10_pressed);
    return finish(event, r.values[2] - 1, r.values[1] - 1, report);
}

// A coordinate beyond column or row 95 is one raw byte of 128 or more. A terminal left with
// UTF-8 coordinates on (mode 1005, which this program never asks for) sends it as two bytes of
// UTF-8 instead: such a report is read to its end and dropped, so that no byte of it is typed.
// The column shows which form came (the byte after a UTF-8 lead is the row's, or the lead's
// continuation); a row sent in UTF-8 ends the report with its first byte, and the second,
// alone, is no key.
MouseStep mouse_x10_byte(MouseReader& r, std::uint8_t byte, MouseReport& report) {
    if (r.utf8_lead != 0) {
        const std::uint8_t lead = r.utf8_lead;
        r.utf8_lead = 0;
        if (utf8_continuation(byte)) {
            r.odd = true;
            return x10_value(r, ((lead & 0x1F) << 6) | (byte & 0x3F), report);
        }
        x10_value(r, lead, report);  // a raw column: the row follows
    } else if (r.count == 1 && utf8_lead_of_two(byte)) {
        r.utf8_lead = byte;
        return MouseStep::MORE;
    }
    return x10_value(r, byte, report);
}

}  // namespace quorin
