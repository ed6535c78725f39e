// SPDX-License-Identifier: MIT
// The only file that includes the terminal database's headers: they define macros named like
// ordinary words (lines, columns, ...).
#include <quorin/console/terminal/capabilities.h>

#include <curses.h>
#include <term.h>
#include <unistd.h>

#include <quorin/console/keyboard.h>

namespace quorin {
namespace {

struct KeyName {
    const char* capability;
    KeyCode key;
};

constexpr KeyName KEY_CAPABILITIES[] = {
    {"kf1", KC_F1},       {"kf2", KC_F2},     {"kf3", KC_F3},     {"kf4", KC_F4},
    {"kf5", KC_F5},       {"kf6", KC_F6},     {"kf7", KC_F7},     {"kf8", KC_F8},
    {"kf9", KC_F9},       {"kf10", KC_F10},   {"kf11", KC_F11},   {"kf12", KC_F12},
    {"khome", KC_HOME},   {"kcuu1", KC_UP},   {"kpp", KC_PGUP},   {"kcub1", KC_LEFT},
    {"kcuf1", KC_RIGHT},  {"kend", KC_END},   {"kcud1", KC_DOWN}, {"knp", KC_PGDN},
    {"kich1", KC_INS},    {"kdch1", KC_DEL},  {"kcbt", KC_SHIFT_TAB},
};

bool has_string(const char* value) { return value != nullptr && value != reinterpret_cast<char*>(-1); }

// String capability `name` of the entry, empty when it has none, without the padding delays
// ("$<5>") that only old hardware terminals needed.
std::string string_of(const char* name) {
    const char* value = tigetstr(name);
    std::string text = has_string(value) ? value : "";
    for (std::size_t at; (at = text.find("$<")) != std::string::npos;) {
        std::size_t end = text.find('>', at);
        text.erase(at, end == std::string::npos ? std::string::npos : end - at + 1);
    }
    return text;
}

// Whether the entry has string capability `name` in exactly the form the renderer sends.
bool capability_is(const char* name, const char* form) { return string_of(name) == form; }

// The terminal type as it may be shown in a message: control bytes from the environment
// must not reach the terminal.
std::string printable(const char* text) {
    std::string out;
    for (const char* p = text; *p && out.size() < 40; ++p) out += (*p >= 0x20 && *p < 0x7F) ? *p : '?';
    return out;
}

}  // namespace

bool terminal_capabilities(const char* term, const char* colorterm, TerminalCapabilities& caps, std::string& why) {
    const std::string cannot_place_cursor =
        "terminal type \"" + printable(term) + "\" (TERM) cannot place the cursor; " + TERM_HINT;
    if (std::string(term) == "dumb") {
        why = cannot_place_cursor;
        return false;
    }
    int error = 0;
    if (setupterm(term, STDOUT_FILENO, &error) != OK) {
        caps = builtin_capabilities(term, colorterm);
        return true;
    }
    bool addressable = has_string(tigetstr("cup"));
    if (addressable) {
        int colours = tigetnum("colors");
        caps.colours = colours > 0 ? colours : 0;
        caps.traits.save_restore = capability_is("sc", "\0337") && capability_is("rc", "\0338");
        caps.traits.erase_cells = tigetflag("bce") > 0 && capability_is("ech", "\033[%p1%dX");
        caps.line_drawing = {string_of("acsc"), string_of("enacs"), string_of("smacs"), string_of("rmacs")};
        caps.keys.clear();
        for (const KeyName& name : KEY_CAPABILITIES) {
            const char* value = tigetstr(name.capability);
            if (has_string(value)) caps.keys.emplace_back(value, name.key);
        }
    } else {
        why = cannot_place_cursor;
    }
    del_curterm(cur_term);
    return addressable;
}

}  // namespace quorin
