// SPDX-License-Identifier: MIT
// One run of the whole editor through 100,000 random keys across its three pages, headless
// (each key typed exactly when the program waits for one), with the screen checked before
// every key and the saved file checked byte for byte against a model of what the keys should
// have done: the fields a page edits, the
// moves between fields and pages, overtyping and inserting with the last-position rule,
// Backspace and Del closing up with a blank, Ctrl-End blanking the rest of a field, path
// letters as capitals, F1's help taking the next key, and every other key refused with no
// effect.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include <quorin/console/keyboard.h>
#include <quorin/console/pc.h>
#include "support/editor_driver.h"
#include "support/fixture.h"
#include "support/temp_dir.h"

namespace quorin {
namespace {

constexpr int KEY_COUNT = 100000;
constexpr int FIELDS = 47;
constexpr int PAGES = 3;

// Field k of the model: 0 the board name, 1-4 the Xtract directory, the Xtract listing, the
// Gen directory and the CNAMES path, 5-46 download directories 1-42.
std::size_t field_offset(int k) {
    if (k == 0) return 0;
    if (k == 1) return 31;
    if (k == 2) return 52;
    if (k == 3) return 955;
    if (k == 4) return 976;
    return 73 + 21 * std::size_t(k - 5);
}
int field_length(int k) { return k == 0 ? 30 : 20; }  // characters, the NUL not counted

// The fields each page edits, in the order Enter walks them.
std::vector<int> page_fields(int page) {
    std::vector<int> fields;
    if (page == 1)
        for (int k = 0; k < 5; ++k) fields.push_back(k);
    for (int d = 0; d < 14; ++d) fields.push_back(5 + 14 * (page - 1) + d);
    return fields;
}

class EditorModel {
public:
    explicit EditorModel(const std::string& record) {
        for (int k = 0; k < FIELDS; ++k)
            value[k] = record.substr(field_offset(k), std::size_t(field_length(k)));
        enter_page(1);
    }

    void key(KeyCode key) {
        // The help window is closed by any key, which does nothing else.
        if (help_shown) {
            help_shown = false;
            return;
        }
        if (key >= 32 && key <= 127) return type(char(key));
        switch (key) {
        case KC_ENTER: return next_field(index + 1);
        case KC_DOWN: return next_field(index + 1 == count() ? 0 : index + 1);
        case KC_UP: return next_field(index == 0 ? count() - 1 : index - 1);
        case KC_HOME: return next_field(0);
        case KC_END: return next_field(count() - 1);
        case KC_PGUP: return next_field(index);
        case KC_PGDN: return end_page();
        case KC_LEFT: if (pos > 0) --pos; return;
        case KC_RIGHT: if (pos < last()) ++pos; return;
        case KC_INS: insert = !insert; return;
        case KC_BACKSPACE: return backspace();
        case KC_DEL: return del();
        case KC_CTRL_END: return clear_to_end();
        case KC_F1: help_shown = true; return;
        default: return;  // refused
        }
    }

    // The record the editor should save: `before` with every field's characters replaced.
    std::string record(std::string before) const {
        for (int k = 0; k < FIELDS; ++k) before.replace(field_offset(k), value[k].size(), value[k]);
        return before;
    }

    // Where each field of the page stands on the screen, and what it shows.
    struct Shown {
        int row, col;
        const std::string* text;
    };
    std::vector<Shown> page_on_screen() const {
        std::vector<Shown> shown;
        for (int i = 0; i < count(); ++i) {
            int k = fields[std::size_t(i)];
            if (k < 5) {
                shown.push_back({4 + k, 22, &value[k]});
            } else {
                int j = page == 1 ? i - 5 : i;
                shown.push_back({14 + j % 7, j < 7 ? 15 : 49, &value[k]});
            }
        }
        return shown;
    }
    int cursor_row() const { return page_on_screen()[std::size_t(index)].row; }
    int cursor_col() const { return page_on_screen()[std::size_t(index)].col + pos; }

    int page = 1;
    bool help_shown = false;  // F1's window stands over the page

private:
    int count() const { return int(fields.size()); }
    int last() const { return field_length(fields[std::size_t(index)]) - 1; }
    std::string& current() { return value[fields[std::size_t(index)]]; }

    void enter_page(int p) {
        page = p;
        fields = page_fields(p);
        start_field(0);
    }
    // Every field starts at its first position, with its last position open.
    void start_field(int i) {
        index = i;
        pos = 0;
        last_open = true;
    }
    void next_field(int i) {
        if (i >= count()) return end_page();
        start_field(i);
    }
    // From page 3 the editing goes round to page 1.
    void end_page() { enter_page(page % PAGES + 1); }

    void type(char c) {
        if (fields[std::size_t(index)] != 0 && c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
        std::string& v = current();
        // A character typed at the last position closes it until the cursor moves away or a
        // deletion opens it again.
        if (pos == last() && !last_open) return;
        if (insert) {
            v.insert(std::size_t(pos), 1, c);
            v.pop_back();
            if (pos < last()) {
                ++pos;
                last_open = pos == last();
            } else {
                last_open = c == ' ';
            }
        } else {
            v[std::size_t(pos)] = c;
            if (pos < last()) {
                ++pos;
                last_open = true;
            } else {
                last_open = false;
            }
        }
    }
    void backspace() {
        if (pos == 0) return;
        std::string& v = current();
        if (pos == last() && v[std::size_t(pos)] != ' ') {
            v[std::size_t(pos)] = ' ';
            last_open = true;
            return;
        }
        --pos;
        del();
    }
    void clear_to_end() {
        std::string& v = current();
        v.replace(std::size_t(pos), std::string::npos, v.size() - std::size_t(pos), ' ');
        last_open = true;
    }
    void del() {
        std::string& v = current();
        v.erase(std::size_t(pos), 1);
        v.push_back(' ');
        last_open = true;
    }

    std::string value[FIELDS];
    std::vector<int> fields;
    int index = 0, pos = 0;
    bool last_open = true;
    bool insert = false;  // the insert mode lasts across fields and pages
};

// Mostly characters, then the editing keys, the moves and, rarely, the keys that change page;
// a few keys that every field refuses. Never Esc, which would end the run.
KeyCode random_key(std::mt19937& random) {
    static const KeyCode EDITING[] = {KC_BACKSPACE, KC_DEL, KC_LEFT, KC_RIGHT, KC_INS, KC_CTRL_END};
    static const KeyCode MOVES[] = {KC_ENTER, KC_UP, KC_DOWN, KC_HOME, KC_END, KC_PGUP};
    static const KeyCode REFUSED[] = {KC_TAB, KC_F2, 256 + 0x3D, 1, 31, 0x80, 0xE9, 0xFF};
    auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
    int kind = pick(100);
    if (kind < 55) return KeyCode(32 + pick(96));
    if (kind < 80) return EDITING[pick(6)];
    if (kind < 95) return MOVES[pick(6)];
    if (kind < 97) return KC_PGDN;
    if (kind < 98) return KC_F1;
    return REFUSED[pick(8)];
}

std::string read_all(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(EditorSoak, OneHundredThousandRandomKeysLeaveExactlyWhatTheModelTyped) {
    std::mt19937 random(20260101);
    // A record of printable values in every field, each with its NUL, and random reserved bytes
    // and a tail after the record.
    std::string file(1100, '\0');
    for (char& c : file) c = char(random() & 0xFF);
    for (int k = 0; k < FIELDS; ++k) {
        for (int i = 0; i < field_length(k); ++i) file[field_offset(k) + std::size_t(i)] = char(32 + random() % 95);
        file[field_offset(k) + std::size_t(field_length(k))] = '\0';
    }
    test::TempDir dir;
    const std::string path = dir.file("QUORIN.CNF");
    test::file_write(path, file);

    std::vector<KeyCode> keys;
    for (int i = 0; i < KEY_COUNT; ++i) keys.push_back(random_key(random));
    keys.push_back(KC_ESC);  // ends the editing
    keys.push_back('x');      // answers the closing line

    // Before every key the screen must show the page, the fields and the cursor the model has;
    // then the model takes the key as the program will.
    EditorModel model(file);
    int pages_reached[PAGES + 1] = {};
    std::string mismatch;
    // The page, its fields and the cursor are the model's; the help window, when it is open,
    // stands over the page with its double-lined corner, the cursor hidden.
    auto screen_mismatch = [&]() -> std::string {
        if (model.help_shown) {
            if (test::screen_cell(5, 2).ch != 201) return "the help window is not on the screen";
            if (pc.cursor_row != CURSOR_HIDDEN_ROW) return "the cursor shows over the help window";
            return "";
        }
        const char* first_number[PAGES] = {" 1", "15", "29"};
        if (test::screen_text(14, 11, 2) != first_number[model.page - 1])
            return "page " + std::to_string(model.page) + " is not on the screen";
        for (const auto& field : model.page_on_screen())
            if (test::screen_text(field.row, field.col, int(field.text->size())) != *field.text)
                return "row " + std::to_string(field.row) + " col " + std::to_string(field.col) + " shows \"" +
                       test::screen_text(field.row, field.col, int(field.text->size())) + "\", not \"" +
                       *field.text + "\"";
        if (pc.cursor_row != model.cursor_row() || pc.cursor_col != model.cursor_col())
            return "the cursor is at " + std::to_string(pc.cursor_row) + "," + std::to_string(pc.cursor_col) +
                   ", not at " + std::to_string(model.cursor_row()) + "," + std::to_string(model.cursor_col());
        return "";
    };
    auto look = [&](std::size_t i) {
        if (i >= std::size_t(KEY_COUNT) || !mismatch.empty()) return;
        mismatch = screen_mismatch();
        if (!mismatch.empty()) {
            mismatch = "before key " + std::to_string(i) + " (" + std::to_string(keys[i]) + "), previous key " +
                       (i ? std::to_string(keys[i - 1]) : std::string("none")) + ": " + mismatch;
            return;
        }
        model.key(keys[i]);
        ++pages_reached[model.page];
    };

    auto started = std::chrono::steady_clock::now();
    test::EditorDrive run = test::editor_drive(path, keys, look);
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    EXPECT_EQ(mismatch, "");
    EXPECT_FALSE(run.starved);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.keys_used, keys.size()) << "every key was read";
    EXPECT_EQ(run.escapes, 0u);
    EXPECT_LT(seconds, 60.0);
    for (int page = 1; page <= PAGES; ++page) EXPECT_GT(pages_reached[page], KEY_COUNT / 10) << page;

    const std::string saved = read_all(path);
    const std::string expected = model.record(file);
    ASSERT_EQ(saved.size(), expected.size());
    for (std::size_t i = 0; i < saved.size(); ++i)
        ASSERT_EQ(int(std::uint8_t(saved[i])), int(std::uint8_t(expected[i]))) << "first difference at byte " << i;
}

}  // namespace
}  // namespace quorin
