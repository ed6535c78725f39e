// SPDX-License-Identifier: MIT
// A program of another project built on the library as installed (or as a subproject): with a
// terminal it shows a form there; without one it runs the same form headless on the virtual PC
// with typed keys. It prints the values, a line of the screen, a key the decoder reads and a
// text converted from UTF-8, so that a script can check the whole chain from headers to linking
// to running.
#include <cstdio>
#include <string>
#include <vector>

#include <quorin/console/cp437.h>
#include <quorin/console/keyboard.h>
#include <quorin/console/pc.h>
#include <quorin/console/screen.h>
#include <quorin/console/terminal/key_decoder.h>
#include <quorin/console/terminal/terminal_presenter.h>
#include <quorin/console/version.h>
#include <quorin/entry/form.h>
#include <quorin/window/table.h>

using namespace quorin;

namespace {

std::string screen_row(int row) {
    std::string text;
    for (int col = 0; col < SCREEN_COLS; ++col) {
        std::uint8_t ch = pc.video[std::size_t(row * SCREEN_COLS + col)].ch;
        text += ch < 0x80 ? char(ch) : '#';  // the border's line characters
    }
    return text.substr(0, text.find_last_not_of(' ') + 1);
}

KeyCode decode(const std::string& bytes) {
    KeyDecoder decoder;
    std::vector<InputEvent> events;
    for (char byte : bytes) key_decode(decoder, std::uint8_t(byte), 0, events);
    return events.size() == 1 && events[0].kind == InputKind::KEY ? events[0].key : -1;
}

std::string hex_bytes(const std::string& bytes) {
    std::string text;
    char byte[4];
    for (unsigned char ch : bytes) {
        std::snprintf(byte, sizeof byte, text.empty() ? "%02X" : " %02X", ch);
        text += byte;
    }
    return text;
}

}  // namespace

int main() {
    std::string why;
    bool headless = terminal_start(why) != 0;
    if (headless) pc_type({'a', 'd', 'a', KC_ENTER, '3', '6', KC_ENTER});

    screen_open(0);
    win_create(2, 10, 8, 50, " Consumer ", WIN_BORDER | WIN_SHOWN, 0, 0, 3, ' ');
    char name[11] = "          ";
    char age[4] = "   ";
    field_add(1, 2, name, "Xxxxxxxxxx");
    field_add(3, 2, age, "###");
    KeyCode ended_by = fields_run();
    std::string title_row = screen_row(2);
    win_close_all(1);
    pc_leave();

    std::printf("quorin %s, %s\n", QUORIN_VERSION, headless ? "headless" : "terminal");
    std::printf("name \"%s\", age \"%s\", ended by %d\n", name, age, int(ended_by));
    std::printf("screen: %s\n", title_row.c_str());
    std::printf("Esc O P decodes to %d (KC_F1 %d)\n", int(decode("\x1bOP")), int(KC_F1));
    std::printf("Gr\u00FC\u00DFe in code page 437: %s\n", hex_bytes(cp437_from_utf8("Gr\u00FC\u00DFe")).c_str());
    return 0;
}
