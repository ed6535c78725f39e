// SPDX-License-Identifier: MIT
#include <quorin/app/config_record.h>

#include <algorithm>
#include <cstring>

namespace quorin {

namespace {

// Builds the table of settings at compile time and uses it to reach the fixed-width text fields of
// a ConfigRecord. Each table entry pairs a name with a byte offset and a width, so one pair of get
// and set functions serves every listed field. A caller finds an entry by name, then passes it
// with a record; reading strips the blank padding and writing puts it back.
constexpr void name_copy(char (&out)[24], std::string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) out[i] = text[i];
    out[text.size()] = '\0';
}

constexpr ConfigSetting setting_make(std::string_view name, std::size_t offset,
                                     std::int16_t width, bool upper_case) {
    ConfigSetting s{};
    name_copy(s.name, name);
    s.offset = std::uint16_t(offset);
    s.width = width;
    s.upper_case = upper_case;
    return s;
}

// "download_directory.N" for N = 1..42, built at compile time so the table is a constant.
constexpr ConfigSetting directory_setting(int n) {
    // The 19-character prefix, two digits and the NUL take 22 of the 24 bytes in name. The offset
    // 0 only holds the place until the real one is computed below.
    ConfigSetting s = setting_make("download_directory.", 0, CONFIG_PATH_WIDTH, true);
    std::size_t length = std::string_view("download_directory.").size();
    if (n >= 10) s.name[length++] = char('0' + n / 10);
    s.name[length++] = char('0' + n % 10);
    s.name[length] = '\0';
    // Directory 1 starts at 73 and directory 42 at 73 + 41 * 21 = 934.
    s.offset = std::uint16_t(offsetof(ConfigRecord, download_directory) +
                             std::size_t(n - 1) * CONFIG_PATH_WIDTH);
    return s;
}

constexpr std::array<ConfigSetting, CONFIG_SETTING_COUNT> settings_build() {
    std::array<ConfigSetting, CONFIG_SETTING_COUNT> table{};
    table[0] = setting_make("board_name", offsetof(ConfigRecord, board_name), CONFIG_NAME_WIDTH, false);
    table[1] = setting_make("xtract_directory", offsetof(ConfigRecord, xtract_directory),
                            CONFIG_PATH_WIDTH, true);
    table[2] = setting_make("xtract_listing", offsetof(ConfigRecord, xtract_listing),
                            CONFIG_PATH_WIDTH, true);
    table[3] = setting_make("gen_directory", offsetof(ConfigRecord, gen_directory),
                            CONFIG_PATH_WIDTH, true);
    table[4] = setting_make("cnames_path", offsetof(ConfigRecord, cnames_path), CONFIG_PATH_WIDTH, true);
    // Directory n lands at index 4 + n: 1 at index 5, 42 at index 46, the last.
    for (int n = 1; n <= CONFIG_DIRECTORIES; ++n)
        table[std::size_t(CONFIG_GENERAL_SETTINGS - 1 + n)] = directory_setting(n);
    return table;
}

}  // namespace

// The extern declaration in the header gives this constant external linkage; without it, constexpr
// would keep the table private to this source file.
constexpr std::array<ConfigSetting, CONFIG_SETTING_COUNT> config_settings = settings_build();

void field_blank_fill(char* field, std::int16_t width) {
    std::memset(field, ' ', std::size_t(width));
    field[width - 1] = '\0';
}

void config_record_blank(ConfigRecord& record) {
    field_blank_fill(record.board_name, CONFIG_NAME_WIDTH);
    field_blank_fill(record.xtract_directory, CONFIG_PATH_WIDTH);
    field_blank_fill(record.xtract_listing, CONFIG_PATH_WIDTH);
    for (auto& directory : record.download_directory) field_blank_fill(directory, CONFIG_PATH_WIDTH);
    field_blank_fill(record.gen_directory, CONFIG_PATH_WIDTH);
    field_blank_fill(record.cnames_path, CONFIG_PATH_WIDTH);
    field_blank_fill(record.reserved_text, CONFIG_RESERVED_WIDTH);
}

// Pointer subtraction, so the setting must be an element of config_settings itself; a copy gives
// no valid index.
int config_setting_index(const ConfigSetting& setting) { return int(&setting - config_settings.data()); }

const ConfigSetting* config_setting_find(std::string_view name) {
    for (const ConfigSetting& s : config_settings)
        if (name == s.name) return &s;
    return nullptr;
}

char* config_setting_field(ConfigRecord& record, const ConfigSetting& setting) {
    return reinterpret_cast<char*>(&record) + setting.offset;
}

const char* config_setting_field(const ConfigRecord& record, const ConfigSetting& setting) {
    return reinterpret_cast<const char*>(&record) + setting.offset;
}

std::string config_value_get(const ConfigRecord& record, const ConfigSetting& setting) {
    const char* field = config_setting_field(record, setting);
    auto limit = std::size_t(config_setting_length(setting));
    // memchr, not strlen: a damaged field may hold no NUL within its width.
    const void* nul = std::memchr(field, '\0', limit);
    // Without a NUL, a 21-byte field yields at most its first 20 bytes.
    std::size_t length = nul ? std::size_t(static_cast<const char*>(nul) - field) : limit;
    while (length > 0 && field[length - 1] == ' ') --length;
    return std::string(field, length);
}

void config_value_set(ConfigRecord& record, const ConfigSetting& setting, std::string_view value) {
    char* field = config_setting_field(record, setting);
    // Blanking first clears the tail of a longer old value and restores the NUL. It also means
    // value must not view this same field, or it would be wiped before being copied.
    field_blank_fill(field, setting.width);
    // For a width of 21, a 25-character value is cut to 20, leaving the NUL in byte 20 untouched.
    std::size_t length = std::min(value.size(), std::size_t(config_setting_length(setting)));
    for (std::size_t i = 0; i < length; ++i) {
        char c = value[i];
        // The path pictures turn only the letters a-z into capitals.
        if (setting.upper_case && c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
        field[i] = c;
    }
}

}  // namespace quorin
