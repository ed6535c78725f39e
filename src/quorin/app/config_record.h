// SPDX-License-Identifier: MIT
// The configuration record of QUORIN.CNF: its byte layout, the blank record, and the table of
// settings by name that the editor's pages and the command-line tool both work through.
//
// Every field but the last byte is a fixed-width text field of w bytes: w - 1 characters,
// left-aligned and blank-filled, then a NUL in byte w - 1. Code that reads or writes a field
// never goes past the field's own w bytes, whatever the bytes hold, so a damaged record (a
// field without a NUL) cannot spill into its neighbour.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

namespace quorin {

constexpr int CONFIG_RECORD_SIZE = 1028;
constexpr int CONFIG_DIRECTORIES = 42;        // download directories 1-42
constexpr std::int16_t CONFIG_NAME_WIDTH = 31;  // board_name, its NUL included
constexpr std::int16_t CONFIG_PATH_WIDTH = 21;  // every directory and path field
constexpr std::int16_t CONFIG_RESERVED_WIDTH = 30;

// The record exactly as it lies in the file, from offset 0. A plain trivially copyable record
// (it is read and written as bytes): value-initialise it, ConfigRecord r{}, for all zero bytes.
struct ConfigRecord {
    char board_name[CONFIG_NAME_WIDTH];
    char xtract_directory[CONFIG_PATH_WIDTH];
    char xtract_listing[CONFIG_PATH_WIDTH];
    char download_directory[CONFIG_DIRECTORIES][CONFIG_PATH_WIDTH];
    char gen_directory[CONFIG_PATH_WIDTH];
    char cnames_path[CONFIG_PATH_WIDTH];
    char reserved_text[CONFIG_RESERVED_WIDTH];  // never shown or edited; kept as read
    unsigned char reserved_byte;  // never set; kept as read
};

static_assert(sizeof(ConfigRecord) == CONFIG_RECORD_SIZE);
static_assert(std::is_trivially_copyable_v<ConfigRecord> && std::is_standard_layout_v<ConfigRecord>);
static_assert(offsetof(ConfigRecord, board_name) == 0);
static_assert(offsetof(ConfigRecord, xtract_directory) == 31);
static_assert(offsetof(ConfigRecord, xtract_listing) == 52);
static_assert(offsetof(ConfigRecord, download_directory) == 73);
static_assert(offsetof(ConfigRecord, download_directory) + 41 * CONFIG_PATH_WIDTH == 934);
static_assert(offsetof(ConfigRecord, gen_directory) == 955);
static_assert(offsetof(ConfigRecord, cnames_path) == 976);
static_assert(offsetof(ConfigRecord, reserved_text) == 997);
static_assert(offsetof(ConfigRecord, reserved_byte) == 1027);

// Writes a blank into bytes 0 to width - 1 of `field`, then a NUL into byte width - 1.
// `width` is the field's size in bytes (21, 30 or 31), at least 1.
void field_blank_fill(char* field, std::int16_t width);

// Blank-fills every text field of `record` in offset order (board_name, the 46 fields of 21
// bytes, reserved_text). reserved_byte is left as it is.
void config_record_blank(ConfigRecord& record);

// One setting as the tool and the pages name it: where its field lies in the record, how wide
// it is, and whether its letters are stored as capitals (the directory and path fields).
struct ConfigSetting {
    char name[24];           // "board_name", ..., "download_directory.42"
    std::uint16_t offset;    // of the field within the record
    std::int16_t width;      // bytes of the field, its NUL included
    bool upper_case;
};

constexpr int CONFIG_GENERAL_SETTINGS = 5;
constexpr int CONFIG_SETTING_COUNT = CONFIG_GENERAL_SETTINGS + CONFIG_DIRECTORIES;

// Every setting in the order the pages show them: the general settings board_name,
// xtract_directory, xtract_listing, gen_directory, cnames_path, then download_directory.1 to
// .42.
extern const std::array<ConfigSetting, CONFIG_SETTING_COUNT> config_settings;

// The setting's place in config_settings, from 0.
int config_setting_index(const ConfigSetting& setting);

// The setting called `name` exactly (case matters), or nullptr when there is none.
const ConfigSetting* config_setting_find(std::string_view name);

// The first byte of the setting's field within `record`.
char* config_setting_field(ConfigRecord& record, const ConfigSetting& setting);
const char* config_setting_field(const ConfigRecord& record, const ConfigSetting& setting);

// The most characters a value of the setting may have: its width less the NUL.
constexpr std::int16_t config_setting_length(const ConfigSetting& setting) {
    return std::int16_t(setting.width - 1);
}

// The setting's value as the editor shows it: the bytes in front of the field's first NUL,
// at most config_setting_length of them (so a field without a NUL is cut there), with the
// trailing blanks taken off. The bytes are returned as they are, control bytes included.
std::string config_value_get(const ConfigRecord& record, const ConfigSetting& setting);

// Stores `value` (at most config_setting_length characters; longer values are cut) into the
// setting's field as the editor's pictures would: letters as capitals where the setting says
// so, then blanks, and the NUL in the field's last byte. No byte outside the field changes.
// Checking that the characters are acceptable is the caller's part.
void config_value_set(ConfigRecord& record, const ConfigSetting& setting, std::string_view value);

}  // namespace quorin
