// SPDX-License-Identifier: MIT
#include <quorin/app/pages.h>

#include <cstdio>
#include <cstring>
#include <string>

#include <quorin/console/colours.h>
#include <quorin/entry/picture.h>
#include <quorin/output/cursor.h>

namespace quorin {

namespace {

// A field's picture covers its setting's width less the NUL: "x" lets any character through as
// typed, "X" turns letters into capitals, for the settings stored in capitals.
constexpr char PICTURE_AS_TYPED = 'x';
constexpr char PICTURE_CAPITALS = 'X';

constexpr char DIRECTORY_PROMPT[] = "Enter A Download Directory Path";
constexpr char DIRECTORY_LABEL[] = "Download Directory ";  // and its number, in the help
constexpr char DIRECTORY_EXAMPLE[] = "C:\\DL1  D:\\UP  D:\\FILES1  D:\\FILES2";

// Screen places of the fields (the editor runs in screen mode, so fields are screen-based).
constexpr std::int16_t GENERAL_FIRST_ROW = 4, GENERAL_COL = 22;
constexpr std::int16_t DIRECTORY_FIRST_ROW = 14, DIRECTORY_LEFT_COL = 15, DIRECTORY_RIGHT_COL = 49;
constexpr int DIRECTORY_ROWS = 7;

// Window places of the fixed content.
constexpr std::int16_t LABEL_COL = 3, FRAME_COL = 20, SETTING_COL = 21, EXAMPLE_COL = 53;
constexpr std::int16_t DIRECTORY_FIRST_WINDOW_ROW = 10, DIRECTORY_FRAMES_COL = 11;
constexpr std::int16_t LEFT_NUMBER_END_COL = 11, RIGHT_NUMBER_END_COL = 45;

// Room for the widest setting, its NUL included.
constexpr std::size_t FIELD_ROOM = 32;
static_assert(CONFIG_NAME_WIDTH <= FIELD_ROOM && CONFIG_PATH_WIDTH <= FIELD_ROOM);

// One field of a page: where it is, what it edits, and the copy it is edited in.
struct PageField {
    std::int16_t row = 0, col = 0;
    char picture[FIELD_ROOM] = {};
    const char* prompt = nullptr;
    std::int16_t context = 0;  // the hot-key context of its setting
    char* record_field = nullptr;
    std::size_t width = 0;       // bytes of the record field, its NUL included
    char copy[FIELD_ROOM] = {};  // the field's bytes, always with a NUL in its last one
    char shown[FIELD_ROOM] = {};  // the copy as it was first shown, to tell an edit
};

PageField page_fields[PAGE_COUNT][PAGE_MAX_FIELDS];

// How the pages present a general setting: the setting itself (name, field, width, capitals)
// is the settings table's.
struct GeneralSetting {
    const char* label;
    const char* prompt;
    const char* example;  // nullptr: none
};

// In the settings table's order, which is the order of the pages' first five rows and fields.
constexpr GeneralSetting GENERAL_SETTINGS[CONFIG_GENERAL_SETTINGS] = {
    {"Board Name", "Enter The Name Of Your BBS", nullptr},
    {"Xtract Directory", "Enter The Name Of Your XTRACT Directory", "C:\\XTRACT"},
    {"Xtract Listing", "Enter Your Xtract Directory Listing", "C:\\GEN\\DIR10"},
    {"Gen Directory", "Enter The Path To Your '\\GEN' Directory", "C:\\GEN        C:\\PCB\\GEN"},
    {"CNAMES Path", "Path Of This Node's 'CNAMES' File", "C:\\MAIN\\CNAMES"},
};

int page_field_count[PAGE_COUNT] = {};

const ConfigSetting& general_setting(int i) { return config_settings[std::size_t(i)]; }

// Download directory n, counted from 0.
const ConfigSetting& directory_setting(int n) {
    return config_settings[std::size_t(CONFIG_GENERAL_SETTINGS + n)];
}

void bracket_frame_write(std::int16_t w, std::int16_t row, std::int16_t blanks, std::int16_t attr) {
    char frame[40];
    std::snprintf(frame, sizeof frame, "[%*s]", blanks, "");
    win_write_attr(w, row, FRAME_COL, frame, attr);
}

void define_field(PageField& f, std::int16_t row, std::int16_t col, const ConfigSetting& setting,
                  const char* prompt, ConfigRecord& record) {
    f.row = row;
    f.col = col;
    const auto length = std::size_t(config_setting_length(setting));
    std::memset(f.picture, setting.upper_case ? PICTURE_CAPITALS : PICTURE_AS_TYPED, length);
    f.picture[length] = '\0';
    f.prompt = prompt;
    f.context = page_field_context(setting);
    f.record_field = config_setting_field(record, setting);
    f.width = std::size_t(setting.width);
}

// The fields of one page in form order: on page 1 the five general settings first, then on
// every page its fourteen download directories, left column top to bottom, then the right.
int define_page_fields(std::int16_t page, ConfigRecord& record) {
    PageField* fields = page_fields[page - 1];
    int count = 0;
    if (page == 1) {
        for (int i = 0; i < CONFIG_GENERAL_SETTINGS; ++i)
            define_field(fields[count++], std::int16_t(GENERAL_FIRST_ROW + i), GENERAL_COL,
                         general_setting(i), GENERAL_SETTINGS[i].prompt, record);
    }
    for (int j = 0; j < PAGE_DIRECTORIES; ++j) {
        int n = PAGE_DIRECTORIES * (page - 1) + j;  // 0-based directory number
        auto row = std::int16_t(DIRECTORY_FIRST_ROW + j % DIRECTORY_ROWS);
        std::int16_t col = j < DIRECTORY_ROWS ? DIRECTORY_LEFT_COL : DIRECTORY_RIGHT_COL;
        define_field(fields[count++], row, col, directory_setting(n), DIRECTORY_PROMPT, record);
    }
    return count;
}

// Makes the copy a field is edited in from its record field: the characters in front of the
// first NUL, blanks from there on, and a NUL in the last byte whatever the record holds, so a
// damaged field shows no more than its width and a short one can be typed over its width.
void field_copy_make(PageField& f) {
    std::size_t length = strnlen(f.record_field, f.width - 1);
    std::memcpy(f.copy, f.record_field, length);
    std::memset(f.copy + length, ' ', f.width - 1 - length);
    f.copy[f.width - 1] = '\0';
    std::memcpy(f.shown, f.copy, f.width);
}

}  // namespace

void page_labels_draw(std::int16_t w) {
    auto frame_attr = std::int16_t(colour_cyan + colour_bright);
    auto example_attr = std::int16_t(colour_red + colour_bright);
    for (int i = 0; i < CONFIG_GENERAL_SETTINGS; ++i) {
        win_write(w, std::int16_t(i), LABEL_COL, GENERAL_SETTINGS[i].label);
        const std::int16_t blanks = config_setting_length(general_setting(i));
        bracket_frame_write(w, std::int16_t(i), blanks, frame_attr);
    }
    char directory_frames[64];
    std::snprintf(directory_frames, sizeof directory_frames, "  [%20s]%12s[%20s]", "", "", "");
    for (int row = 0; row < DIRECTORY_ROWS; ++row)
        win_write_attr(w, std::int16_t(DIRECTORY_FIRST_WINDOW_ROW + row), DIRECTORY_FRAMES_COL,
                       directory_frames, frame_attr);
    for (int i = 0; i < CONFIG_GENERAL_SETTINGS; ++i) {
        const char* example = GENERAL_SETTINGS[i].example;
        if (example) win_write_attr(w, std::int16_t(i), EXAMPLE_COL, example, example_attr);
    }
    win_write_attr(w, 7, 30, "Download Directories", std::int16_t(colour_green + colour_bright));
    win_write_attr(w, 8, 22, DIRECTORY_EXAMPLE, example_attr);
}

void page_numbers_draw(std::int16_t w, std::int16_t page) {
    for (int j = 0; j < PAGE_DIRECTORIES; ++j) {
        char number[4];
        int length = std::snprintf(number, sizeof number, "%d", PAGE_DIRECTORIES * (page - 1) + j + 1);
        bool left = j < DIRECTORY_ROWS;
        // Right-aligned: every number of a column ends in the same window column.
        auto col = std::int16_t((left ? LEFT_NUMBER_END_COL : RIGHT_NUMBER_END_COL) - length + 1);
        win_write(w, std::int16_t(DIRECTORY_FIRST_WINDOW_ROW + j % DIRECTORY_ROWS), col, number);
    }
}

void page_fields_add(FieldList& form, std::int16_t w, std::int16_t page, ConfigRecord& record) {
    int count = page_field_count[page - 1] = define_page_fields(page, record);
    for (int i = 0; i < count; ++i) {
        PageField& f = page_fields[page - 1][i];
        field_copy_make(f);
        form_add_field(form, w, f.row, f.col, f.copy, f.picture, nullptr, f.prompt, f.context,
                       attr_default, attr_default);
    }
}

void page_fields_store(std::int16_t page) {
    for (int i = 0; i < page_field_count[page - 1]; ++i) {
        const PageField& f = page_fields[page - 1][i];
        if (std::memcmp(f.copy, f.shown, f.width) != 0) std::memcpy(f.record_field, f.copy, f.width - 1);
    }
}

void page_fields_show(std::int16_t page, ConfigRecord& record) {
    int count = define_page_fields(page, record);
    for (int i = 0; i < count; ++i) {
        PageField& f = page_fields[page - 1][i];
        field_copy_make(f);
        getsay(0, f.row, f.col, f.copy, f.picture, screen_field_attr);
    }
}

void page_fields_redraw(std::int16_t page, std::int16_t context) {
    for (int i = 0; i < page_field_count[page - 1]; ++i) {
        PageField& f = page_fields[page - 1][i];
        getsay(0, f.row, f.col, f.copy, f.picture, f.context == context ? screen_edit_attr : screen_field_attr);
    }
}

std::int16_t page_field_context(const ConfigSetting& setting) {
    return std::int16_t(config_setting_index(setting) + 1);
}

const ConfigSetting* page_context_setting(std::int16_t context) {
    if (context < 1 || context > CONFIG_SETTING_COUNT) return nullptr;
    return &config_settings[std::size_t(context - 1)];
}

std::int16_t page_of_setting(const ConfigSetting& setting) {
    const int directory = config_setting_index(setting) - CONFIG_GENERAL_SETTINGS;
    return std::int16_t(directory < 0 ? 1 : directory / PAGE_DIRECTORIES + 1);
}

std::string page_setting_label(const ConfigSetting& setting) {
    const int index = config_setting_index(setting);
    if (index < CONFIG_GENERAL_SETTINGS) return GENERAL_SETTINGS[index].label;
    return DIRECTORY_LABEL + std::to_string(index - CONFIG_GENERAL_SETTINGS + 1);
}

const char* page_setting_example(const ConfigSetting& setting) {
    const int index = config_setting_index(setting);
    return index < CONFIG_GENERAL_SETTINGS ? GENERAL_SETTINGS[index].example : DIRECTORY_EXAMPLE;
}

void page_settings_write(std::int16_t w, const ConfigRecord& record) {
    for (int i = 0; i < CONFIG_GENERAL_SETTINGS; ++i) {
        // Shown as far as its entry width reaches: the characters in front of the first NUL,
        // at most one less than the field's bytes, so the bracket frame is never written over.
        const ConfigSetting& setting = general_setting(i);
        const char* field = config_setting_field(record, setting);
        char text[FIELD_ROOM] = {};
        std::size_t length = strnlen(field, std::size_t(config_setting_length(setting)));
        std::memcpy(text, field, length);
        win_write_attr(w, std::int16_t(i), SETTING_COL, text, colour_brown);
    }
}

void pages_reset() {
    for (auto& page : page_fields)
        for (auto& field : page) field = PageField{};
    for (int& count : page_field_count) count = 0;
}

}  // namespace quorin
