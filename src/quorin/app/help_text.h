// SPDX-License-Identifier: MIT
// The texts of the editor's help window (F1): what each setting is for, and the editor's keys
// and mouse.
// The window adds to them what the settings table and the pages already say of a setting (its
// name, width, capitals, label and example), so that each fact stays in one place.
#pragma once

#include <quorin/app/config_record.h>

namespace quorin {

// What the setting holds, as one sentence.
const char* help_setting_purpose(const ConfigSetting& setting);

// One line of the keys: two keys side by side, each with what it does.
struct HelpKeyLine {
    const char* key[2];
    const char* does[2];
};

constexpr int HELP_KEY_LINES = 7;
extern const HelpKeyLine help_key_lines[HELP_KEY_LINES];
// What the mouse does, in the same form: shown below the keys when the mouse is reported.
extern const HelpKeyLine help_mouse_line;

}  // namespace quorin
