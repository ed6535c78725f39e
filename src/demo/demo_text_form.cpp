// SPDX-License-Identifier: MIT
// Screen 6: a form of text fields, one for each kind of picture character, with prompts at the
// prompt position, a check routine that refuses an impossible date and starts the cursor on
// the part that is wrong, and the insert mode that Ins switches (shown live by an idle hook).
// Accented text reaches the window and the free text field from UTF-8.
#include <cctype>
#include <cstdio>
#include <string>

#include <quorin/console/cp437.h>
#include <quorin/console/keyboard.h>
#include "demo/demo.h"
#include <quorin/entry/form.h>
#include <quorin/entry/picture.h>
#include <quorin/output/cursor.h>
#include <quorin/window/border.h>
#include <quorin/window/table.h>

namespace quorin {

namespace {

constexpr std::int16_t FIELD_COL = 24;
constexpr std::int16_t PROMPT_ROW = 10, PROMPT_COL = 2;

// Sets the field value `value` of `width` characters to UTF-8 `text`, padded with blanks.
void value_from_utf8(char* value, std::size_t width, const char* text) {
    std::string bytes = cp437_from_utf8(text);
    bytes.resize(width, ' ');
    bytes.copy(value, width);
    value[width] = '\0';
}

struct TextFormScreen {
    TextFormScreen() { value_from_utf8(text, sizeof text - 1, "Grüße"); }

    std::int16_t form_window = -1;
    std::int16_t info = -1;
    std::int16_t shown_insert = -1;  // insert_mode as last shown
    // The values live as long as the program, so a second visit finds what was typed before.
    char date[9] = "01/15/26";
    char name[11] = "          ";
    char code[6] = "     ";
    char text[9];
    FieldList form{};
};
TextFormScreen screen;

void message_show(const char* text) { demo_write_padded(screen.info, 1, 1, text, 66); }

void insert_mode_show() {
    if (screen.shown_insert == insert_mode) return;
    screen.shown_insert = insert_mode;
    demo_write_padded(screen.info, 0, 1,
                      insert_mode ? "Insert mode: on  (Ins switches)" : "Insert mode: off (Ins switches)",
                      40);
}

// Two digits of the value from index i, or -1 when either is not a digit.
int two_digits(const char* value, int i) {
    if (!std::isdigit(std::uint8_t(value[i])) || !std::isdigit(std::uint8_t(value[i + 1]))) return -1;
    return (value[i] - '0') * 10 + (value[i + 1] - '0');
}

int days_in_month(int month, int year) {
    constexpr int DAYS[12] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month == 2 && year % 4 != 0) return 28;
    return DAYS[month - 1];
}

// The check routine of the date field: 0 accepts, otherwise the 1-based position of the part
// that is wrong, where the cursor starts again.
std::int16_t date_check(char* value) {
    int month = two_digits(value, 0), day = two_digits(value, 3), year = two_digits(value, 6);
    char why[80];
    if (month < 1 || month > 12) {
        message_show("Refused: the month must be 01 to 12.");
        return 1;
    }
    if (year < 0) {
        message_show("Refused: the year needs two digits.");
        return 7;
    }
    if (day < 1 || day > days_in_month(month, year)) {
        std::snprintf(why, sizeof why, "Refused: month %02d of year %02d has days 01 to %d.", month,
                      year, days_in_month(month, year));
        message_show(why);
        return 4;
    }
    message_show("Date accepted.");
    return 0;
}

void labels_write(std::int16_t w) {
    win_write(w, 1, 2, "Date        99/99/99");
    win_write(w, 3, 2, "Name      AAAAAAAAAA");
    win_write(w, 5, 2, "Code           XXXXX");
    win_write(w, 7, 2, "Free text   xxxxxxxx");
    win_write(w, 1, 36, "9 digits only");
    win_write(w, 3, 36, "A letters, made capitals");
    win_write(w, 5, 36, "X anything, made capitals");
    win_write(w, 7, 36, "x anything, as typed");
    win_write(w, 9, 2, cp437_from_utf8("From UTF-8 text: déjà vu, Grüße, señor, Ça va?").c_str());
}

void fields_add() {
    FieldList& f = screen.form;
    std::int16_t w = screen.form_window;
    form_add_field(f, w, 1, FIELD_COL, screen.date, "99/99/99", date_check,
                   "A date as MM/DD/YY; the slashes are passed over.", 0, -1, -1);
    form_add_field(f, w, 3, FIELD_COL, screen.name, "AAAAAAAAAA", nullptr,
                   "A name: letters only, stored as capitals.", 0, -1, -1);
    form_add_field(f, w, 5, FIELD_COL, screen.code, "XXXXX", nullptr,
                   "A code: any character, letters made capitals.", 0, -1, -1);
    form_add_field(f, w, 7, FIELD_COL, screen.text, "xxxxxxxx", nullptr,
                   "Free text: any character, kept as typed.", 0, -1, -1);
}

void result_show() {
    char line[80];
    std::snprintf(line, sizeof line, "Form ended with Enter: %s | %s | %s | %s", screen.date,
                  screen.name, screen.code, screen.text);
    demo_write_padded(screen.info, 2, 1, line, 66);
}

}  // namespace

void demo_text_form() {
    demo_status("<Enter>/<Up>/<Down> fields  <Ins> insert  <Bksp>/<Del>  <Left>/<Right>  <Esc> back");
    DemoKeep<std::int16_t> kept_insert(insert_mode);
    DemoWindows owned;
    screen.info = owned.keep(win_create(18, 6, 22, 73, " Check routine and insert mode ",
                                        WIN_BORDER | WIN_SHOWN, 0, 0, 5, ' '));
    screen.form_window = owned.keep(win_create(
        2, 6, 15, 73, " Text pictures ",
        WIN_BORDER | WIN_SHOWN | WIN_CURSOR | win_border_style(BOX_DOUBLE), 0, 0, 7, ' '));
    if (screen.info < 0 || screen.form_window < 0) return;
    labels_write(screen.form_window);
    screen.shown_insert = -1;
    message_show("");

    std::int16_t kept_prompt = prompt_set_position(PROMPT_ROW, PROMPT_COL);
    Routine kept_idle = key_set_idle_hook(insert_mode_show);
    screen.form = FieldList{};
    screen.form.room = 4;
    for (;;) {
        fields_add();
        if (form_run(screen.form) == KC_ESC) break;
        result_show();
    }
    key_set_idle_hook(kept_idle);
    prompt_set_position(std::int16_t(kept_prompt >> 8), std::int16_t(kept_prompt & 0xFF));
}

}  // namespace quorin
