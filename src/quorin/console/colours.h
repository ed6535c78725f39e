// SPDX-License-Identifier: MIT
// Colour vocabulary: colour-number settings, the screen-level default attributes and the two
// colour scheme tables from which every window takes its attributes.
#pragma once

#include <cstdint>

namespace quorin {

// Colour numbers. Variables, not constants: callers compose attributes from them at run time
// and the editor reassigns some of them for its monochrome attribute set. An attribute is the
// PC's: a foreground colour, plus colour_bright for a bright one, plus colour_background times
// the background colour, plus colour_blink for blinking; black on white is
// colour_black + colour_background * colour_white.
extern std::int16_t colour_black, colour_blue, colour_green, colour_cyan, colour_red,
    colour_magenta, colour_brown, colour_white, colour_bright, colour_blink, colour_background;
extern std::int16_t attr_default;  // -1: "the default attribute" wherever an operation accepts it

// Screen-level default attributes, used whenever no window is addressed.
extern std::int16_t screen_edit_attr;   // type 1: the field being edited
extern std::int16_t screen_field_attr;  // type 2: fields at rest
extern std::int16_t screen_text_attr;   // type 3: text in the default attribute
extern std::int16_t screen_fill_attr;   // blank cells

constexpr std::int16_t ATTR_EDIT = 1;
constexpr std::int16_t ATTR_FIELD = 2;
constexpr std::int16_t ATTR_TEXT = 3;

// One row of six attributes, in the order of its columns 0-5.
struct ColourScheme {
    std::int16_t border, fill, text, field, edit, title;
};

constexpr int SCHEME_COUNT = 10;
extern ColourScheme colour_scheme_table[SCHEME_COUNT];      // in use; colours_to_mono overwrites it
extern const ColourScheme mono_scheme_table[SCHEME_COUNT];

// Sets the default attribute of a type (1 edit, 2 field, 3 text): of the current window in
// window mode, else the screen-level one. Returns the previous value, or -1 without change for
// any other type.
std::int16_t attr_set_default(std::int16_t type, std::int16_t value);

// Initial colour numbers, screen defaults and colour scheme table.
void colours_reset();

}  // namespace quorin
