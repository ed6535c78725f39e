// SPDX-License-Identifier: MIT
#include <quorin/app/help_text.h>

namespace quorin {

namespace {

// The general settings in the settings table's order; every download directory shares one.
constexpr const char* GENERAL_PURPOSES[CONFIG_GENERAL_SETTINGS] = {
    "The name of your BBS.",
    "The door's Xtract directory.",
    "The listing of the Xtract directory: the path of a file.",
    "The path of your BBS's \\GEN directory.",
    "The path of this node's CNAMES file.",
};
constexpr char DIRECTORY_PURPOSE[] = "The path of a download directory.";

}  // namespace

const HelpKeyLine help_key_lines[HELP_KEY_LINES] = {
    {{"Enter, Down", "Up"}, {"next field", "previous field"}},
    {{"Home, End", "PgDn"}, {"first, last field", "next page"}},
    {{"Left, Right", "Backspace"}, {"move in the field", "delete to the left"}},
    {{"Del", "Ctrl-End"}, {"delete at the cursor", "clear to the end"}},
    {{"Ins", "F1"}, {"insert or overwrite", "this help"}},
    {{"Esc", "Ctrl-C"}, {"save and leave", "leave without saving"}},
    {{"Ctrl-Z", "Ctrl-L"}, {"suspend (fg resumes)", "redraw the screen"}},
};

// A click on a field edits it with the cursor on the cell clicked (on the field being edited, it
// only moves the cursor); the wheel turned down is PgDn.
const HelpKeyLine help_mouse_line = {{"Click", "Wheel down"}, {"edit the field there", "next page"}};

const char* help_setting_purpose(const ConfigSetting& setting) {
    const int index = config_setting_index(setting);
    return index < CONFIG_GENERAL_SETTINGS ? GENERAL_PURPOSES[index] : DIRECTORY_PURPOSE;
}

}  // namespace quorin
