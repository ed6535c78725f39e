#include "app/pages.h"

#include <cstdio>
#include <cstring>

#include "console/colours.h"
#include "output/cursor.h"

namespace quorin {

namespace {

constexpr char BOARD_PICTURE[] = "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxx";  // any character, as typed
constexpr char PATH_PICTURE[] = "XXXXXXXXXXXXXXXXXXXX";              // letters become capitals
static_assert(sizeof BOARD_PICTURE == 31 && sizeof PATH_PICTURE == 21);

constexpr char DIRECTORY_PROMPT[] = "Enter A Download Directory Path";

// Screen places of the fields (the editor runs in screen mode, so fields are screen-based).
constexpr std::int16_t GENERAL_FIRST_ROW = 4, GENERAL_COL = 22;
constexpr std::int16_t DIRECTORY_FIRST_ROW = 14, DIRECTORY_LEFT_COL = 15, DIRECTORY_RIGHT_COL = 49;
constexpr int DIRECTORY_ROWS = 7;

// Window places of the fixed content.
constexpr std::int16_t LABEL_COL = 3, FRAME_COL = 20, SETTING_COL = 21, EXAMPLE_COL = 53;
constexpr std::int16_t DIRECTORY_FIRST_WINDOW_ROW = 10, DIRECTORY_FRAMES_COL = 11;
constexpr std::int16_t LEFT_NUMBER_END_COL = 11, RIGHT_NUMBER_END_COL = 45;

// One field of a page: where it is, what it edits, and the copy it is edited in.
struct PageField {
    std::int16_t row = 0, col = 0;
    const char* picture = nullptr;
    const char* prompt = nullptr;
    char* record_field = nullptr;
    std::size_t width = 0;       // bytes of the record field, its NUL included
    char copy[32] = {};          // the field's bytes, always with a NUL in its last one
};

PageField page_fields[PAGE_COUNT][PAGE_MAX_FIELDS];

struct GeneralSetting {
    const char* label;
    const char* prompt;
    const char* example;  // nullptr: none
    std::int16_t frame_blanks;
};

// In the order of the pages' first five rows, which is also the order of their fields.
constexpr GeneralSetting GENERAL_SETTINGS[5] = {
    {"Board Name", "Enter The Name Of Your BBS", nullptr, 30},
    {"Xtract Directory", "Enter The Name Of Your XTRACT Directory", "C:\\XTRACT", 20},
    {"Xtract Listing", "Enter Your Xtract Directory Listing", "C:\\GEN\\DIR10", 20},
    {"Gen Directory", "Enter The Path To Your '\\GEN' Directory", "C:\\GEN        C:\\PCB\\GEN", 20},
    {"CNAMES Path", "Path Of This Node's 'CNAMES' File", "C:\\MAIN\\CNAMES", 20},
};

int page_field_count[PAGE_COUNT] = {};

template <typename Text>
struct SettingField {
    Text* text;
    std::size_t width;  // bytes of the record field, its NUL included
};

// The five general settings of a record, in page order (not in record order).
template <typename Text, typename Record>
void general_fields(Record& r, SettingField<Text> out[5]) {
    out[0] = {r.board_name, sizeof r.board_name};
    out[1] = {r.xtract_directory, sizeof r.xtract_directory};
    out[2] = {r.xtract_listing, sizeof r.xtract_listing};
    out[3] = {r.gen_directory, sizeof r.gen_directory};
    out[4] = {r.cnames_path, sizeof r.cnames_path};
}

void bracket_frame_write(std::int16_t w, std::int16_t row, std::int16_t blanks, std::int16_t attr) {
    char frame[40];
    std::snprintf(frame, sizeof frame, "[%*s]", blanks, "");
    win_write_attr(w, row, FRAME_COL, frame, attr);
}

void define_field(PageField& f, std::int16_t row, std::int16_t col, const char* picture,
                  const char* prompt, char* record_field, std::size_t width) {
    f.row = row;
    f.col = col;
    f.picture = picture;
    f.prompt = prompt;
    f.record_field = record_field;
    f.width = width;
}

// The fields of one page in form order: on page 1 the five general settings first, then on
// every page its fourteen download directories, left column top to bottom, then the right.
int define_page_fields(std::int16_t page, ConfigRecord& record) {
    PageField* fields = page_fields[page - 1];
    int count = 0;
    if (page == 1) {
        SettingField<char> general[5];
        general_fields(record, general);
        for (int i = 0; i < 5; ++i)
            define_field(fields[count++], std::int16_t(GENERAL_FIRST_ROW + i), GENERAL_COL,
                         i == 0 ? BOARD_PICTURE : PATH_PICTURE, GENERAL_SETTINGS[i].prompt,
                         general[i].text, general[i].width);
    }
    for (int j = 0; j < PAGE_DIRECTORIES; ++j) {
        int n = PAGE_DIRECTORIES * (page - 1) + j;  // 0-based directory number
        auto row = std::int16_t(DIRECTORY_FIRST_ROW + j % DIRECTORY_ROWS);
        std::int16_t col = j < DIRECTORY_ROWS ? DIRECTORY_LEFT_COL : DIRECTORY_RIGHT_COL;
        define_field(fields[count++], row, col, PATH_PICTURE, DIRECTORY_PROMPT,
                     record.download_directory[n], sizeof record.download_directory[n]);
    }
    return count;
}

}  // namespace

void page_labels_draw(std::int16_t w) {
    auto frame_attr = std::int16_t(colour_cyan + colour_bright);
    auto example_attr = std::int16_t(colour_red + colour_bright);
    for (int i = 0; i < 5; ++i) {
        win_write(w, std::int16_t(i), LABEL_COL, GENERAL_SETTINGS[i].label);
        bracket_frame_write(w, std::int16_t(i), GENERAL_SETTINGS[i].frame_blanks, frame_attr);
    }
    char directory_frames[64];
    std::snprintf(directory_frames, sizeof directory_frames, "  [%20s]%12s[%20s]", "", "", "");
    for (int row = 0; row < DIRECTORY_ROWS; ++row)
        win_write_attr(w, std::int16_t(DIRECTORY_FIRST_WINDOW_ROW + row), DIRECTORY_FRAMES_COL,
                       directory_frames, frame_attr);
    for (int i = 1; i < 5; ++i)
        win_write_attr(w, std::int16_t(i), EXAMPLE_COL, GENERAL_SETTINGS[i].example, example_attr);
    win_write_attr(w, 7, 30, "Download Directories", std::int16_t(colour_green + colour_bright));
    win_write_attr(w, 8, 22, "C:\\DL1  D:\\UP  D:\\FILES1  D:\\FILES2", example_attr);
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
        // The field's last byte is its NUL and never an entry position; the copy puts a NUL
        // there whatever the record holds, so a damaged field shows no more than its width.
        std::memcpy(f.copy, f.record_field, f.width - 1);
        f.copy[f.width - 1] = '\0';
        form_add_field(form, w, f.row, f.col, f.copy, f.picture, nullptr, f.prompt, 0, attr_default,
                       attr_default);
    }
}

void page_fields_store(std::int16_t page) {
    for (int i = 0; i < page_field_count[page - 1]; ++i) {
        const PageField& f = page_fields[page - 1][i];
        std::memcpy(f.record_field, f.copy, f.width - 1);
    }
}

void page_settings_write(std::int16_t w, const ConfigRecord& record) {
    SettingField<const char> general[5];
    general_fields(record, general);
    for (int i = 0; i < 5; ++i) {
        // Shown as far as its entry width reaches: the characters in front of the first NUL,
        // at most one less than the field's bytes, so the bracket frame is never written over.
        char text[32] = {};
        std::size_t length = strnlen(general[i].text, general[i].width - 1);
        std::memcpy(text, general[i].text, length);
        win_write_attr(w, std::int16_t(i), SETTING_COL, text, colour_brown);
    }
}

void pages_reset() {
    for (auto& page : page_fields)
        for (auto& field : page) field = PageField{};
    for (int& count : page_field_count) count = 0;
}

}  // namespace quorin
