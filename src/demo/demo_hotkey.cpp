// SPDX-License-Identifier: MIT
// Screen 8: the hot key and the key queue. F1 calls the hot-key hook only while a field with a
// non-zero context is edited; the hook opens a help window over that field. PgDn ends the form,
// and the screen then feeds the form it runs next a scripted sequence of keys with key_push.
#include <quorin/console/keyboard.h>
#include "demo/demo.h"
#include <quorin/entry/form.h>
#include <quorin/entry/picture.h>
#include <quorin/output/cursor.h>
#include <quorin/window/border.h>
#include <quorin/window/table.h>

namespace quorin {

namespace {

constexpr std::int16_t FIELD_COL = 22;
constexpr std::int16_t CONTEXT_NAME = 1, CONTEXT_CITY = 2, CONTEXT_SCRIPT = 3;

struct HotkeyScreen {
    std::int16_t form_window = -1;
    char name[21] = "                    ";
    char phone[9] = "   -    ";
    char city[16] = "               ";
    char note[21] = "                    ";
    FieldList form{};
};
HotkeyScreen screen;

struct Help {
    std::int16_t context;
    const char* lines[3];
};
constexpr Help HELPS[] = {
    {CONTEXT_NAME, {"The name as it should be printed:", "any characters, up to 20.", "Any key closes this help."}},
    {CONTEXT_CITY, {"The city: up to 15 characters.", "This field has context 2.", "Any key closes this help."}},
    {CONTEXT_SCRIPT, {"PgDn ends the form; the next run", "is then typed by key_push.", "Any key closes this help."}},
};

// What the script types into the form from its first field on, ending in the last one. Pushed
// keys come out of key_get before anything typed. Every text fills its field, so whatever
// stood there before is replaced, in overwrite and in insert mode alike.
constexpr const char* SCRIPT_TEXT[] = {"Ada Lovelace        ", "5550123", "London         ",
                                       "typed by key_push   "};

void script_push() {
    for (int i = 0; i < 4; ++i) {
        if (i > 0) key_push(KC_ENTER);
        for (const char* p = SCRIPT_TEXT[i]; *p != '\0'; ++p) key_push(KeyCode(std::uint8_t(*p)));
    }
}

// A help window over the field being edited; a key closes it and editing goes on.
void help_show(const Help& help) {
    const FieldEntry& field = screen.form.fields[screen.form.current - 1];
    const WindowRecord& form = WindowTable[screen.form_window];
    std::int16_t top = std::int16_t(form.top + 1 + field.row - 1);
    std::int16_t left = std::int16_t(form.left + 1 + field.col + 4);
    std::int16_t w = win_create(top, left, std::int16_t(top + 4), std::int16_t(left + 37), " Help (F1) ",
                                WIN_BORDER | WIN_SHOWN | win_border_style(BOX_SINGLE) | EFFECT_EXPLODE,
                                0, 0, 6, ' ');
    if (w < 0) return;
    for (std::int16_t i = 0; i < 3; ++i) win_write(w, i, 1, help.lines[i]);
    key_get();
    win_close(w);
}

// The hot-key hook: hotkey_context says which field is being edited.
void hotkey_pressed() {
    for (const Help& help : HELPS)
        if (help.context == hotkey_context) help_show(help);
}

void labels_write(std::int16_t w) {
    win_write(w, 1, 2, "Name     context 1");
    win_write(w, 3, 2, "Phone    context 0");
    win_write(w, 5, 2, "City     context 2");
    win_write(w, 7, 2, "Note     context 3");
    win_write(w, 10, 2, "F1 opens help over the field where it has a context; in");
    win_write(w, 11, 2, "Phone (context 0) it is an ordinary key and beeps.");
    win_write(w, 12, 2, "PgDn: key_push types the whole form in the next run.");
}

}  // namespace

void demo_hotkey() {
    demo_status("<F1> help  <PgDn> play a key_push script  <Enter>/<Up>/<Down> fields  <Esc> back");
    DemoKeep<std::int16_t> kept_insert(insert_mode);
    DemoWindows owned;
    screen.form_window = owned.keep(win_create(
        2, 4, 17, 75, " Hot key ", WIN_BORDER | WIN_SHOWN | WIN_CURSOR | win_border_style(BOX_DOUBLE),
        0, 0, 3, ' '));
    if (screen.form_window < 0) return;
    labels_write(screen.form_window);

    Routine kept_hook = key_set_hotkey_hook(hotkey_pressed);
    screen.form = FieldList{};
    screen.form.room = 4;
    for (;;) {
        std::int16_t w = screen.form_window;
        form_add_field(screen.form, w, 1, FIELD_COL, screen.name, nullptr, nullptr, nullptr, CONTEXT_NAME, -1, -1);
        form_add_field(screen.form, w, 3, FIELD_COL, screen.phone, "999-9999", nullptr, nullptr, 0, -1, -1);
        form_add_field(screen.form, w, 5, FIELD_COL, screen.city, nullptr, nullptr, nullptr, CONTEXT_CITY, -1, -1);
        form_add_field(screen.form, w, 7, FIELD_COL, screen.note, nullptr, nullptr, nullptr, CONTEXT_SCRIPT, -1, -1);
        KeyCode ended_by = form_run(screen.form);
        if (ended_by == KC_ESC) break;
        if (ended_by == KC_PGDN) script_push();
    }
    key_set_hotkey_hook(kept_hook);
}

}  // namespace quorin
