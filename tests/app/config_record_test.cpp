// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include <quorin/app/config_record.h>

namespace quorin {
namespace {

// Checks the fixed-width record that holds the settings, and the functions that blank it, look
// settings up by name, and read or write one value. Most tests fill a record with a marker byte,
// run one call, and compare the raw bytes with an expected string, so a write outside the intended
// field shows up as well as a wrong value inside it. Expected offsets and widths are spelled out
// as literals instead of being taken from the settings table under test.
std::string record_bytes(const ConfigRecord& r) {
    return std::string(reinterpret_cast<const char*>(&r), sizeof r);
}

// The blank record as the file format defines it, spelled out byte by byte.
std::string blank_bytes(unsigned char last_byte) {
    std::string bytes(CONFIG_RECORD_SIZE, ' ');
    bytes[30] = '\0';
    // Behind the 31 bytes of board_name lie 46 fields of 21 bytes, each ending in a NUL: the first
    // at 31 + 20 = 51, the last at 31 + 945 + 20 = 996. The reserved bytes begin at 997.
    for (int k = 0; k < 46; ++k) bytes[std::size_t(31 + 21 * k + 20)] = '\0';
    bytes[1026] = '\0';
    bytes[1027] = char(last_byte);
    return bytes;
}

TEST(ConfigRecord, BlankRecordLayoutAndReservedByteUntouched) {
    for (unsigned char last : {0x00, 0xA5}) {
        SCOPED_TRACE(int(last));
        ConfigRecord r{};
        std::memset(&r, 'Z', sizeof r);
        // Set after the memset, which would overwrite it. Two different values show that blanking
        // keeps this byte rather than storing a constant.
        r.reserved_byte = last;
        config_record_blank(r);
        EXPECT_EQ(record_bytes(r), blank_bytes(last));
    }
}

TEST(ConfigRecord, BlankFillStaysWithinItsWidth) {
    for (std::int16_t width : {1, 21, 30, 31}) {
        SCOPED_TRACE(width);
        char area[40];
        std::memset(area, '#', sizeof area);
        // Starting two bytes in leaves '#' guards on both sides. Width counts the closing NUL, so
        // width 1 writes just that NUL and no blank, and width 31 ends at area[32].
        field_blank_fill(area + 2, width);
        EXPECT_EQ(area[0], '#');
        EXPECT_EQ(area[1], '#');
        EXPECT_EQ(std::string(area + 2, std::size_t(width - 1)), std::string(std::size_t(width - 1), ' '));
        EXPECT_EQ(area[2 + width - 1], '\0');
        EXPECT_EQ(area[2 + width], '#');
    }
}

TEST(ConfigSettings, TableNamesEveryFieldOnce) {
    struct Expected {
        const char* name;
        std::size_t offset;
        std::int16_t width;
        bool upper;
    };
    const Expected general[] = {
        {"board_name", 0, 31, false},      {"xtract_directory", 31, 21, true},
        {"xtract_listing", 52, 21, true},  {"gen_directory", 955, 21, true},
        {"cnames_path", 976, 21, true},
    };
    for (std::size_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(general[i].name);
        EXPECT_STREQ(config_settings[i].name, general[i].name);
        EXPECT_EQ(config_settings[i].offset, general[i].offset);
        EXPECT_EQ(config_settings[i].width, general[i].width);
        EXPECT_EQ(config_settings[i].upper_case, general[i].upper);
        EXPECT_EQ(config_setting_find(general[i].name), &config_settings[i]);
    }
    for (int n = 1; n <= CONFIG_DIRECTORIES; ++n) {
        std::string name = "download_directory." + std::to_string(n);
        SCOPED_TRACE(name);
        const ConfigSetting* s = config_setting_find(name);
        ASSERT_NE(s, nullptr);
        // The five general settings take indexes 0 to 4, so number n sits at 4 + n. Table order is
        // not record order: directory 42 is at offset 73 + 21 * 41 = 934 and ends at 955, where
        // gen_directory, index 3, begins.
        EXPECT_EQ(s, &config_settings[std::size_t(4 + n)]);
        EXPECT_EQ(s->offset, 73u + 21u * unsigned(n - 1));
        EXPECT_EQ(s->width, 21);
        EXPECT_TRUE(s->upper_case);
    }
}

TEST(ConfigSettings, FindRefusesNamesThatAreNotSettings) {
    // A name must match exactly, including case, trailing blanks and leading zeros. Directory
    // numbers start at 1, and the reserved fields cannot be reached by name.
    for (const char* name : {"", "board", "Board_Name", "board_name ", "download_directory",
                             "download_directory.0", "download_directory.43",
                             "download_directory.01", "reserved_text", "reserved_byte"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(config_setting_find(name), nullptr);
    }
}

TEST(ConfigValue, GetStopsAtNulAndTrimsBlanks) {
    const ConfigSetting& board = *config_setting_find("board_name");
    struct Case {
        std::string field;  // the bytes written over the front of the blank field
        std::string value;
    };
    // The strings with an embedded NUL need an explicit length, or the constructor would stop at
    // it. Leading blanks belong to the value.
    const Case cases[] = {
        {"", ""},
        {"My BBS", "My BBS"},
        {"  lead and trail   ", "  lead and trail"},
        {std::string("early\0hidden text", 17), "early"},
        {std::string("\0all hidden", 11), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        ConfigRecord r{};
        config_record_blank(r);
        std::memcpy(r.board_name, c.field.data(), c.field.size());
        EXPECT_EQ(config_value_get(r, board), c.value);
    }
}

TEST(ConfigValue, FieldWithoutNulIsReadAndWrittenOnlyWithinItsWidth) {
    ConfigRecord r{};
    std::memset(&r, 'q', sizeof r);  // no NUL anywhere: every field is damaged
    const ConfigSetting& listing = *config_setting_find("xtract_listing");
    // The last byte of a field is never part of the value, even when it holds no NUL: 20 of 21
    // bytes here, 30 of 31 for board_name.
    EXPECT_EQ(config_value_get(r, listing), std::string(20, 'q'));
    EXPECT_EQ(config_value_get(r, *config_setting_find("board_name")), std::string(30, 'q'));

    std::string before = record_bytes(r);
    config_value_set(r, listing, "c:\\gen");
    std::string after = record_bytes(r);
    std::string expected = before;
    // Six characters, 14 blanks and the NUL make 21 bytes, so a set also repairs the missing
    // terminator while the damaged neighbours stay as they were.
    expected.replace(52, 21, std::string("C:\\GEN") + std::string(14, ' ') + '\0');
    EXPECT_EQ(after, expected);
}

TEST(ConfigValue, SetUpperCasesPathsOnlyAndBlankFills) {
    struct Case {
        const char* name;
        const char* value;
        const char* stored;
    };
    const Case cases[] = {
        {"board_name", "The mixed Case board!", "The mixed Case board!"},
        {"gen_directory", "c:\\pcb\\gen", "C:\\PCB\\GEN"},
        {"download_directory.42", "d:\\files~{z}", "D:\\FILES~{Z}"},
        {"cnames_path", "", ""},
        {"xtract_directory", "12345678901234567890", "12345678901234567890"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ConfigSetting& s = *config_setting_find(c.name);
        ConfigRecord r{};
        std::memset(&r, 0x7F, sizeof r);
        std::string before = record_bytes(r);
        config_value_set(r, s, c.value);
        std::string field(std::size_t(s.width), ' ');
        field.replace(0, std::strlen(c.stored), c.stored);
        // Written last to close the field; a 20-character value fills everything before it and
        // leaves no blanks.
        field.back() = '\0';
        std::string expected = before;
        expected.replace(s.offset, std::size_t(s.width), field);
        EXPECT_EQ(record_bytes(r), expected);
        EXPECT_EQ(config_value_get(r, s), c.stored);
    }
}

}  // namespace
}  // namespace quorin
