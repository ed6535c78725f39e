// SPDX-License-Identifier: MIT
// A QUORIN.CNF of any length and content, loaded by the editor, edited through any stream of
// keys on all three pages and saved, with the whole program flow running headless.
//
// Input: two bytes give the file's length (0-1600), then the file's bytes (fewer when the input
// ends first), then one key per byte (see key_of). Invariants checked besides the sanitizers:
//   - the run ends with status 0 (an empty file is edited as the blank record);
//   - the file keeps its identity (same inode) and is never shorter than the record;
//   - reserved_text, reserved_byte and every byte past 1028 are as read (zero where the file
//     was shorter);
//   - the last byte of every text field, its NUL place, is as read;
//   - every other byte of a field either is as read, or is a typed character 32-127 (a path
//     field's letters as capitals), a blank, or a byte that the same field held before (moved
//     by an insertion or a deletion): no other byte is ever stored.
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz/fuzz_input.h"
#include <quorin/app/config_record.h>
#include <quorin/console/keyboard.h>
#include "support/editor_driver.h"

namespace {

using namespace quorin;

constexpr std::size_t MOST_FILE_BYTES = 1600;
constexpr std::size_t MOST_KEYS = 3000;

const KeyCode SPECIAL_KEYS[16] = {KC_HOME, KC_END,  KC_LEFT,  KC_RIGHT, KC_UP,    KC_DOWN,
                                  KC_PGUP, KC_PGDN, KC_INS,   KC_DEL,   KC_ENTER, KC_BACKSPACE,
                                  KC_TAB,  KC_F1,   KC_F2,    KC_CTRL_END};

// Bytes 00-0F name the editing and moving keys, 10-1F are typed as those control codes (Esc is
// 1B), everything from 20 as the character itself, code page 437 letters from 80 included.
KeyCode key_of(std::uint8_t byte) {
    return byte < 0x10 ? SPECIAL_KEYS[byte] : KeyCode(byte);
}

std::string read_all(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void require(bool holds, const char* what) {
    if (holds) return;
    std::fprintf(stderr, "fuzz_editor: %s\n", what);
    std::abort();
}

// Every typed character as it could have been stored: itself, and a letter also as a capital.
std::array<bool, 256> storable_of(const std::vector<KeyCode>& keys) {
    std::array<bool, 256> storable{};
    storable[' '] = true;
    for (KeyCode key : keys) {
        if (key < 32 || key > 127) continue;
        storable[std::size_t(key)] = true;
        if (key >= 'a' && key <= 'z') storable[std::size_t(key - 32)] = true;
    }
    return storable;
}

// The checks for one text field of `width` bytes at `offset`.
void check_field(const std::string& before, const std::string& after, std::size_t offset,
                 std::size_t width, const std::array<bool, 256>& storable) {
    require(after[offset + width - 1] == before[offset + width - 1], "a field's last byte changed");
    std::array<bool, 256> held{};
    for (std::size_t i = 0; i + 1 < width; ++i) held[std::uint8_t(before[offset + i])] = true;
    for (std::size_t i = 0; i + 1 < width; ++i) {
        auto now = std::uint8_t(after[offset + i]);
        if (now == std::uint8_t(before[offset + i]) || held[now]) continue;
        require(now >= 32 && now <= 127 && storable[now], "a byte that was never typed was stored");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    std::size_t length = (data[0] | std::size_t(data[1]) << 8) % (MOST_FILE_BYTES + 1);
    length = std::min(length, size - 2);
    const std::string file(reinterpret_cast<const char*>(data + 2), length);
    std::vector<KeyCode> keys;
    for (std::size_t i = 2 + length; i < size && keys.size() < MOST_KEYS; ++i)
        keys.push_back(key_of(data[i]));

    const std::string path = fuzz::scratch_config_path();
    unlink(path.c_str());
    {
        std::ofstream out(path, std::ios::binary);
        out.write(file.data(), std::streamsize(file.size()));
    }
    struct stat st_before {};
    require(stat(path.c_str(), &st_before) == 0, "the file could not be written");

    std::fflush(stderr);
    test::EditorDrive run = test::editor_drive(path, keys);
    require(!run.starved, "the editor waited for a key after Esc had been typed many times");

    const std::string after = read_all(path);
    struct stat st_after {};
    require(stat(path.c_str(), &st_after) == 0, "the file is gone");
    require(st_after.st_ino == st_before.st_ino, "the file was replaced, not written in place");
    require(run.status == 0, "the edit did not end with status 0");
    require(after.size() == std::max<std::size_t>(file.size(), CONFIG_RECORD_SIZE),
            "the file's length changed other than to the record's");

    // The record as the editor read it: the file's front, zero where it was shorter; for an
    // empty file, the blank record.
    std::string before = file;
    if (file.empty()) {
        ConfigRecord blank{};
        config_record_blank(blank);
        before.assign(reinterpret_cast<const char*>(&blank), sizeof blank);
    }
    if (before.size() < std::size_t(CONFIG_RECORD_SIZE)) before.resize(CONFIG_RECORD_SIZE, '\0');
    require(after.compare(997, std::string::npos, before, 997, std::string::npos) == 0,
            "reserved_text, reserved_byte or a byte past the record changed");
    const std::array<bool, 256> storable = storable_of(keys);
    for (const ConfigSetting& setting : config_settings)
        check_field(before, after, setting.offset, std::size_t(setting.width), storable);
    return 0;
}
