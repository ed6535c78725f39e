// SPDX-License-Identifier: MIT
#include <quorin/app/frame.h>

#include <cstdio>
#include <cstring>
#include <string>

#include <quorin/console/colours.h>
#include <quorin/console/keyboard.h>
#include <quorin/console/pc.h>
#include <quorin/console/screen.h>
#include <quorin/output/cursor.h>

namespace quorin {

namespace {

constexpr std::int16_t TOP_BOX_TOP = 0, TOP_BOX_BOTTOM = 2;
constexpr std::int16_t STATUS_BOX_TOP = 22, STATUS_BOX_BOTTOM = 24;
constexpr std::int16_t BOX_LEFT = 0, BOX_RIGHT = 79;
constexpr std::size_t CLOCK_SHOWN = 8;  // HH:MM:SS; the hundredths are never shown
// The clock shows whole seconds, so its hook needs one turn as each second begins.
constexpr std::int32_t CLOCK_IDLE_PACE_MS = 1000;

bool monochrome = false;
char date_shown[9] = "";
char clock_shown[CLOCK_SHOWN + 1] = "";  // last clock text drawn, empty until the first draw

// The printf layouts below pad one-digit parts with blanks; the clock and the date show zeros.
void blanks_to_zeros(char* text) {
    for (; *text; ++text)
        if (*text == ' ') *text = '0';
}

void choose_colour_set() {
    attr_set_default(ATTR_FIELD, std::int16_t(16 * colour_cyan + colour_white + colour_bright));
    attr_set_default(ATTR_EDIT, std::int16_t(16 * colour_blue + colour_white + colour_bright));
    attr_set_default(ATTR_TEXT, std::int16_t(colour_green + colour_bright));
}

// Monochrome: underline for fields at rest, reverse video for the edited field, and every
// colour the editor names shows as white.
void choose_monochrome_set() {
    attr_set_default(ATTR_FIELD, colour_blue);
    attr_set_default(ATTR_EDIT, std::int16_t(16 * colour_white + colour_black));
    attr_set_default(ATTR_TEXT, colour_white);
    colour_green = colour_cyan = colour_red = colour_magenta = colour_brown = colour_white;
}

void clock_draw(const char* text) {
    write_at_attr(FRAME_CLOCK_ROW, FRAME_CLOCK_COL, text, colour_brown);
}

// The key hints the status line may show, as it shows them.
struct KeyHint {
    const char* text;
    KeyCode key;
};
constexpr KeyHint KEY_HINTS[] = {{"[PGDN]", KC_PGDN}, {"[ESC]", KC_ESC}};

// The key whose hint on the status line, as the line reads now (the pages' hints, or those
// after a failed save), covers column col; 0 when none does.
KeyCode hint_key_at(std::int16_t col) {
    Cell cells[SCREEN_COLS];
    screen_read(FRAME_STATUS_ROW, 0, cells, SCREEN_COLS);
    std::string line;
    for (const Cell& cell : cells) line += char(cell.ch);
    for (const KeyHint& hint : KEY_HINTS) {
        const auto width = std::strlen(hint.text);
        for (std::size_t at = line.find(hint.text); at != std::string::npos; at = line.find(hint.text, at + 1))
            if (std::size_t(col) >= at && std::size_t(col) < at + width) return hint.key;
    }
    return 0;
}

}  // namespace

std::int16_t editor_window_create() {
    return win_create(EDITOR_WINDOW_TOP, EDITOR_WINDOW_LEFT, EDITOR_WINDOW_BOTTOM,
                      EDITOR_WINDOW_RIGHT, nullptr, EDITOR_WINDOW_FLAGS, 0, 0, 0, ' ');
}

void frame_setup(AttributeSet asked) {
    monochrome = video_adapter_kind() == ADAPTER_MONO || asked == AttributeSet::MONOCHROME;
    if (monochrome)
        choose_monochrome_set();
    else
        choose_colour_set();

    auto box_attr = std::int16_t(colour_brown + colour_bright);
    draw_box(TOP_BOX_TOP, BOX_LEFT, TOP_BOX_BOTTOM, BOX_RIGHT, BOX_SINGLE, box_attr);
    draw_box(STATUS_BOX_TOP, BOX_LEFT, STATUS_BOX_BOTTOM, BOX_RIGHT, BOX_SINGLE, box_attr);

    date_text(date_shown);
    key_set_mouse_hook(frame_mouse_hook);
    key_set_idle_hook(clock_idle_hook);
    key_set_idle_pace(CLOCK_IDLE_PACE_MS);
    write_at_attr(FRAME_CLOCK_ROW, FRAME_DATE_COL, date_shown, colour_brown);

    char now[12];
    time_text(now);
    now[CLOCK_SHOWN] = '\0';
    clock_draw(now);
}

bool frame_monochrome() { return monochrome; }

KeyCode frame_mouse_hook(KeyCode event) {
    if (event == KC_MOUSE_WHEEL_DOWN) return KC_PGDN;
    if (event != KC_MOUSE_LEFT_DOWN) return 0;
    if (mouse_row == FRAME_STATUS_ROW)
        if (KeyCode key = hint_key_at(mouse_col)) return key;
    return event;
}

void frame_title_draw() {
    char title[40];
    std::snprintf(title, sizeof title, "QUORIN Configuration %s", FRAME_VERSION);
    write_at_attr(FRAME_CLOCK_ROW, FRAME_TITLE_COL, title,
                  std::int16_t(colour_white + colour_bright));
}

void frame_status_draw() {
    auto hint = std::int16_t(colour_green + colour_bright);
    auto key = std::int16_t(colour_red + colour_bright);
    // The key names in their own colour, at their offsets within the hints.
    constexpr char LAST_HINT[] = "] To Exit";
    constexpr std::int16_t LAST_HINT_OFFSET = 24;
    static_assert(LAST_HINT_OFFSET + sizeof LAST_HINT - 1 == FRAME_HINTS_WIDTH);
    write_at_attr(FRAME_STATUS_ROW, FRAME_HINTS_COL, "[", hint);
    write_at_attr(FRAME_STATUS_ROW, FRAME_HINTS_COL + 1, "PGDN", key);
    write_at_attr(FRAME_STATUS_ROW, FRAME_HINTS_COL + 5, "] = Next Page", hint);
    write_at_attr(FRAME_STATUS_ROW, FRAME_HINTS_COL + 20, "[", hint);
    write_at_attr(FRAME_STATUS_ROW, FRAME_HINTS_COL + 21, "ESC", key);
    write_at_attr(FRAME_STATUS_ROW, FRAME_HINTS_COL + LAST_HINT_OFFSET, LAST_HINT, hint);
}

void time_text(char* buffer) {
    int hour = 0, minute = 0, second = 0, hundredths = 0;
    dos_get_time(hour, minute, second, hundredths);
    char text[32];
    std::snprintf(text, sizeof text, "%2d:%2d:%2d.%2d", hour, minute, second, hundredths);
    blanks_to_zeros(text);
    std::memcpy(buffer, text, 11);
    buffer[11] = '\0';
}

void date_text(char* buffer) {
    int year = 0, month = 0, day = 0;
    dos_get_date(year, month, day);
    char text[32];
    std::snprintf(text, sizeof text, "%2d/%2d/%2d", month, day, year % 100);
    blanks_to_zeros(text);
    std::memcpy(buffer, text, 8);
    buffer[8] = '\0';
}

void clock_idle_hook() {
    char now[12];
    time_text(now);
    if (std::strncmp(now, clock_shown, CLOCK_SHOWN) == 0) return;

    std::int16_t saved_mode = straight_to_screen;
    std::memcpy(clock_shown, now, CLOCK_SHOWN);
    clock_shown[CLOCK_SHOWN] = '\0';
    std::int16_t row = screen_cur_row, col = screen_cur_col;

    straight_to_screen = 1;
    clock_draw(clock_shown);
    straight_to_screen = saved_mode;
    cursor_set(row, col);
}

void frame_reset() {
    monochrome = false;
    date_shown[0] = '\0';
    clock_shown[0] = '\0';
}

}  // namespace quorin
