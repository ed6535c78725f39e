// SPDX-License-Identifier: MIT
#include <quorin/console/colours.h>

#include <algorithm>
#include <iterator>

#include <quorin/output/cursor.h>
#include <quorin/window/table.h>

namespace quorin {

// Holds the colour numbers, default attributes and scheme tables that the rest of the library
// reads, all plain globals. colours_reset fills the changeable ones, once during static
// initialisation and again on every call, while attr_set_default swaps a single default, picking
// the current window's or the screen's through default_attr_slot.
std::int16_t colour_black, colour_blue, colour_green, colour_cyan, colour_red, colour_magenta,
    colour_brown, colour_white, colour_bright, colour_blink, colour_background;
std::int16_t attr_default;

std::int16_t screen_edit_attr, screen_field_attr, screen_text_attr, screen_fill_attr;

ColourScheme colour_scheme_table[SCHEME_COUNT];

namespace {

// Columns: border, fill, text, field, edit, title.
constexpr ColourScheme INITIAL_COLOUR_SCHEMES[SCHEME_COUNT] = {
    {0x0E, 0x00, 0x0A, 0x0A, 0x0A, 0x0A}, {0x0E, 0x00, 0x0A, 0x0A, 0x0A, 0x0A},
    {0x47, 0x74, 0x74, 0x70, 0x4F, 0x74}, {0x1F, 0x0B, 0x0B, 0x0E, 0x1E, 0x71},
    {0x2F, 0x0A, 0x0A, 0x0E, 0x2F, 0x2F}, {0x0F, 0x0E, 0x0E, 0x0B, 0x30, 0x0F},
    {0x74, 0x0F, 0x0F, 0x04, 0x71, 0x4F}, {0x1B, 0x1F, 0x1F, 0x1B, 0x70, 0x1B},
    {0x70, 0x2F, 0x2F, 0x20, 0x70, 0x07}, {0x6F, 0x76, 0x76, 0x70, 0x60, 0x6F},
};

// Identical in every row of the table below, so under mono a window looks the same whichever
// scheme number it has; 0x70 sets the edited field apart as black on white (16 * 7 + 0).
constexpr ColourScheme MONO_SCHEME = {0x0F, 0x07, 0x07, 0x01, 0x70, 0x0F};

// The attribute that a type names: in window mode the current window's field, else the
// screen-level global; nullptr for an unknown type.
std::int16_t* default_attr_slot(std::int16_t type) {
    bool in_window = window_mode();
    WindowRecord& w = WindowTable[current_window];
    switch (type) {
        case ATTR_EDIT: return in_window ? &w.edit_attr : &screen_edit_attr;
        case ATTR_FIELD: return in_window ? &w.field_attr : &screen_field_attr;
        case ATTR_TEXT: return in_window ? &w.text_attr : &screen_text_attr;
        default: return nullptr;
    }
}

}  // namespace

const ColourScheme mono_scheme_table[SCHEME_COUNT] = {
    MONO_SCHEME, MONO_SCHEME, MONO_SCHEME, MONO_SCHEME, MONO_SCHEME,
    MONO_SCHEME, MONO_SCHEME, MONO_SCHEME, MONO_SCHEME, MONO_SCHEME,
};

// Right after a reset and outside window mode, (ATTR_EDIT, 0x1E) returns 14 and leaves 30 in
// screen_edit_attr. The value is stored unchecked, so a stored -1 later comes back looking like
// the unknown-type result.
std::int16_t attr_set_default(std::int16_t type, std::int16_t value) {
    std::int16_t* slot = default_attr_slot(type);
    if (!slot) return -1;
    std::int16_t previous = *slot;
    *slot = value;
    return previous;
}

void colours_reset() {
    colour_black = 0;
    colour_blue = 1;
    colour_green = 2;
    colour_cyan = 3;
    colour_red = 4;
    colour_magenta = 5;
    colour_brown = 6;
    colour_white = 7;
    colour_bright = 8;
    colour_blink = 128;
    // A factor, not a colour: it moves a colour number into the high four bits, so bright white on
    // blue is 7 + 8 + 16 * 1 = 0x1F.
    colour_background = 16;
    attr_default = -1;
    // 14 is brown 6 plus bright 8, which the PC shows as yellow.
    screen_edit_attr = 14;
    screen_field_attr = 14;
    screen_text_attr = 14;
    screen_fill_attr = 10;
    // Restores rows that were overwritten at run time; attributes already held in window records
    // are not touched.
    std::copy(std::begin(INITIAL_COLOUR_SCHEMES), std::end(INITIAL_COLOUR_SCHEMES),
              std::begin(colour_scheme_table));
}

// The globals hold their initial values before any code runs.
namespace {
const bool colours_initialised = (colours_reset(), true);
}

}  // namespace quorin
