// SPDX-License-Identifier: MIT
#include <quorin/app/help.h>

#include <string>

#include <quorin/app/frame.h>
#include <quorin/app/help_text.h>
#include <quorin/app/pages.h>
#include <quorin/console/colours.h>
#include <quorin/console/keyboard.h>
#include <quorin/console/pc.h>
#include <quorin/output/cursor.h>
#include <quorin/window/border.h>
#include <quorin/window/table.h>

namespace quorin {

namespace {

// Over the middle of the page window, never past it: fields and the frame's texts are written
// straight to the screen, so the window manager can bring back under the help only the page
// window's own cells, and the fields are drawn again after it. Its bottom follows its last line
// (help_bottom).
constexpr std::int16_t HELP_TOP = 5, HELP_LEFT = 2, HELP_RIGHT = 77;
static_assert(HELP_TOP > EDITOR_WINDOW_TOP);
static_assert(HELP_LEFT > EDITOR_WINDOW_LEFT && HELP_RIGHT < EDITOR_WINDOW_RIGHT);
constexpr char HELP_TITLE[] = " Help: any key closes it ";
// A double line, to stand apart from the page's single one; the pages' scheme and effect.
constexpr std::uint16_t HELP_FLAGS = WIN_BORDER | win_border_style(BOX_DOUBLE) | EFFECT_EXPLODE;
constexpr std::int16_t HELP_SCHEME = 0;

// Window rows and columns of the contents.
constexpr std::int16_t TEXT_COL = 1;
constexpr std::int16_t NAME_ROW = 0, PURPOSE_ROW = 1, CHARACTERS_ROW = 2, EXAMPLE_ROW = 3;
constexpr std::int16_t KEYS_FIRST_ROW = 5;
constexpr std::int16_t KEY_COLS[2] = {TEXT_COL, 37};
constexpr std::int16_t KEY_WIDTH = 14;  // the widest key name, "Enter, Down", and room
// The mouse's line follows the keys' only where the mouse is reported; without it the window is
// a row shorter rather than holding a blank row, and hides a row less of the page.
constexpr std::int16_t MOUSE_ROW = KEYS_FIRST_ROW + HELP_KEY_LINES;
// The screen row of the bottom border: the top border, the window's rows, then the border.
constexpr std::int16_t help_bottom(bool mouse_line) { return std::int16_t(HELP_TOP + 1 + MOUSE_ROW + mouse_line); }
static_assert(help_bottom(true) < EDITOR_WINDOW_BOTTOM);

std::string characters_text(const ConfigSetting& setting) {
    return "Up to " + std::to_string(config_setting_length(setting)) + " characters, codes 32 to 127; " +
           (setting.upper_case ? "letters are stored as capitals." : "letters keep the case typed.");
}

void setting_write(std::int16_t w, const ConfigSetting& setting) {
    const std::string label = page_setting_label(setting);
    win_write_attr(w, NAME_ROW, TEXT_COL, label.c_str(), std::int16_t(colour_white + colour_bright));
    const std::string name = " (quorin-cnf: " + std::string(setting.name) + ")";
    win_write(w, NAME_ROW, std::int16_t(TEXT_COL + label.size()), name.c_str());
    win_write(w, PURPOSE_ROW, TEXT_COL, help_setting_purpose(setting));
    win_write(w, CHARACTERS_ROW, TEXT_COL, characters_text(setting).c_str());
    if (const char* example = page_setting_example(setting)) {
        constexpr char LEAD[] = "For example: ";
        win_write(w, EXAMPLE_ROW, TEXT_COL, LEAD);
        win_write_attr(w, EXAMPLE_ROW, std::int16_t(TEXT_COL + sizeof LEAD - 1), example,
                       std::int16_t(colour_red + colour_bright));
    }
}

// The keys as the status line shows its key names: in red, what they do in the default text.
void key_line_write(std::int16_t w, std::int16_t row, const HelpKeyLine& line) {
    for (int side = 0; side < 2; ++side) {
        win_write_attr(w, row, KEY_COLS[side], line.key[side], std::int16_t(colour_red + colour_bright));
        win_write(w, row, std::int16_t(KEY_COLS[side] + KEY_WIDTH), line.does[side]);
    }
}

void keys_write(std::int16_t w, bool mouse_line) {
    for (int line = 0; line < HELP_KEY_LINES; ++line)
        key_line_write(w, std::int16_t(KEYS_FIRST_ROW + line), help_key_lines[line]);
    if (mouse_line) key_line_write(w, MOUSE_ROW, help_mouse_line);
}

}  // namespace

void help_show(std::int16_t context) {
    const ConfigSetting* setting = page_context_setting(context);
    if (!setting) return;
    const bool mouse_line = pc.mouse_reported;
    const std::int16_t w = win_create(HELP_TOP, HELP_LEFT, help_bottom(mouse_line), HELP_RIGHT, HELP_TITLE, HELP_FLAGS,
                                      0, 0, HELP_SCHEME, ' ');
    if (w < 0) return;
    // Written while hidden, so that the opening effect shows the whole window.
    setting_write(w, *setting);
    keys_write(w, mouse_line);
    win_show(w);
    // Hidden through the screen cursor, which the clock's redraw puts back after each second.
    cursor_set(CURSOR_HIDDEN_ROW, CURSOR_HIDDEN_COL);
    key_get();
    win_close(w);
    page_fields_redraw(page_of_setting(*setting), context);
}

}  // namespace quorin
