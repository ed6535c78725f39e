// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include <quorin/app/config_file.h>
#include <quorin/app/config_record.h>
#include "app/flow_script.h"
#include <quorin/app/frame.h>
#include <quorin/app/pages.h>
#include <quorin/console/colours.h>
#include <quorin/console/keyboard.h>
#include <quorin/console/pc.h>
#include <quorin/console/screen.h>
#include <quorin/entry/form.h>
#include <quorin/output/cursor.h>
#include "support/fixture.h"
#include <quorin/window/table.h>

namespace quorin {
namespace {

using test::screen_cell;
using test::screen_text;

// The tests draw the editor's pages and compare screen cells, form entries and record bytes with
// literal values. SetUp opens the screen and draws the frame, then show_page puts a page's labels
// and directory numbers into a window. The field tests go on to page_fields_add, which fills a
// form from config_record, and page_fields_store, which copies the edited values back. The store
// takes only a page number, so it has to follow the add for that same page. PagePrompt instead
// runs the whole editor with scripted keys.
class PagesTest : public test::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        screen_open(1);
        win_clear();
        frame_setup(AttributeSet::COLOUR);
        straight_to_screen = 1;
    }
    // The window is still open when its handle is returned, and nothing here closes it. A test
    // that loops over the pages therefore stacks windows, and its checks read the newest one,
    // which covers the same cells.
    std::int16_t show_page(std::int16_t page) {
        std::int16_t w = editor_window_create();
        page_labels_draw(w);
        page_numbers_draw(w, page);
        win_select(w);
        win_show(w);
        return w;
    }
};

struct Text {
    int row, col;
    std::string text;
    std::uint8_t attr;
};

TEST_F(PagesTest, FixedContentStandsInItsPlacesAndColours) {
    // Two brackets around 20 blanks make 22 cells, so a frame starting at column 21 has its entry
    // at 22 to 41 and its closing bracket at 42.
    const std::string frame20 = "[" + std::string(20, ' ') + "]";
    const Text texts[] = {
        {4, 4, "Board Name", 10},
        {4, 21, "[" + std::string(30, ' ') + "]", 11},
        {5, 4, "Xtract Directory", 10},
        {5, 21, frame20, 11},
        {6, 4, "Xtract Listing", 10},
        {6, 21, frame20, 11},
        {7, 4, "Gen Directory", 10},
        {7, 21, frame20, 11},
        {8, 4, "CNAMES Path", 10},
        {8, 21, frame20, 11},
        {5, 54, "C:\\XTRACT", 12},
        {6, 54, "C:\\GEN\\DIR10", 12},
        {7, 54, "C:\\GEN        C:\\PCB\\GEN", 12},
        {8, 54, "C:\\MAIN\\CNAMES", 12},
        {11, 31, "Download Directories", 10},
        {12, 23, "C:\\DL1  D:\\UP  D:\\FILES1  D:\\FILES2", 12},
    };
    show_page(1);
    for (const Text& t : texts) {
        SCOPED_TRACE(t.text);
        EXPECT_EQ(screen_text(t.row, t.col, int(t.text.size())), t.text);
        // The text comparison above lets the test go on after a mismatch, but the first cell with
        // a wrong attribute ends it, and the message gives that cell's column.
        for (int c = t.col; c < t.col + int(t.text.size()); ++c)
            ASSERT_EQ(screen_cell(t.row, c).attr, t.attr) << c;
    }
    // The left frame fills columns 14 to 35, so the eight blanks at 36 to 43 show that nothing
    // spills past it. The right frame fills 48 to 69, and its closing bracket is the cell read at
    // 69.
    for (int row = 14; row <= 20; ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(screen_text(row, 14, 22), frame20);
        EXPECT_EQ(screen_text(row, 36, 8), std::string(8, ' '));
        EXPECT_EQ(screen_text(row, 48, 22), frame20);
        EXPECT_EQ(screen_cell(row, 14).attr, 11);
        EXPECT_EQ(screen_cell(row, 69).attr, 11);
    }
}

using PagePrompt = test::EditorFlowTest;

// The longest prompt, field 2's, as the editor shows it while that field is edited: from
// column 3 to 41, short of the key hints that begin at column 44.
TEST_F(PagePrompt, TheLongestPromptEndsShortOfTheKeyHints) {
    write_file(test::blank_record_bytes());
    // Down moves from field 1 to field 2, so the checks passed with the next step see field 2
    // being edited. Esc then leaves the editor for its closing line, which the 'x' answers.
    at_field({KC_DOWN});
    at_field({KC_ESC}, [] {
        ASSERT_EQ(pc.cursor_row, 5) << "field 2 is edited";
        ASSERT_EQ(pc.cursor_col, 22);
        // Reading from column 1 takes in two blanks, the 39 characters of the prompt and the two
        // blanks at 42 and 43, so a longer prompt would fail here before it touched the hints.
        EXPECT_EQ(screen_text(23, 1, 43), "  Enter The Name Of Your XTRACT Directory  ");
        EXPECT_EQ(screen_text(23, 44, 18), "[PGDN] = Next Page");
    });
    at_closing({'x'});
    EXPECT_EQ(run(), 0);
}

// The left column starts at 14 * (page - 1) + 1 and the right one seven higher: on page 2 the
// third row shows 17 and 24. The colour is read at the units digit, in columns 12 and 46, because
// the tens place is blank for 1 to 9.
TEST_F(PagesTest, DirectoryNumbersEndInTheSameColumn) {
    struct Case {
        std::int16_t page;
        const char* left[7];
        const char* right[7];
    };
    const Case cases[] = {
        {1, {" 1", " 2", " 3", " 4", " 5", " 6", " 7"}, {" 8", " 9", "10", "11", "12", "13", "14"}},
        {2, {"15", "16", "17", "18", "19", "20", "21"}, {"22", "23", "24", "25", "26", "27", "28"}},
        {3, {"29", "30", "31", "32", "33", "34", "35"}, {"36", "37", "38", "39", "40", "41", "42"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        show_page(c.page);
        for (int i = 0; i < 7; ++i) {
            EXPECT_EQ(screen_text(14 + i, 11, 3), std::string(c.left[i]) + " ");
            EXPECT_EQ(screen_text(14 + i, 45, 3), std::string(c.right[i]) + " ");
            EXPECT_EQ(screen_cell(14 + i, 12).attr, 10);
            EXPECT_EQ(screen_cell(14 + i, 46).attr, 10);
        }
    }
}

TEST_F(PagesTest, FieldsSitInsideTheirFramesInFormOrder) {
    config_record_blank(config_record);
    for (std::int16_t page = 1; page <= 3; ++page) {
        SCOPED_TRACE(page);
        std::int16_t w = show_page(page);
        FieldList* form = form_new(PAGE_FIELD_COUNTS[page - 1]);
        page_fields_add(*form, w, page, config_record);
        ASSERT_EQ(form->count, PAGE_FIELD_COUNTS[page - 1]);
        // Page 1 puts its five general settings first, so its directories begin at entry 5; on the
        // later pages they begin at entry 0.
        int first_directory = page == 1 ? 5 : 0;
        if (page == 1) {
            EXPECT_EQ(form->fields[0].row, 4);
            EXPECT_EQ(std::strlen(form->fields[0].picture), 30u);
            // The board name's picture is in small x, the others in capitals. The soak test's
            // model agrees: it turns typed letters into capitals in every field but this one.
            EXPECT_EQ(form->fields[0].picture[0], 'x');
            for (int i = 0; i < 5; ++i) {
                EXPECT_EQ(form->fields[i].row, 4 + i);
                EXPECT_EQ(form->fields[i].col, 22);
            }
            for (int i = 1; i < 5; ++i) EXPECT_STREQ(form->fields[i].picture, "XXXXXXXXXXXXXXXXXXXX");
            EXPECT_STREQ(form->fields[4].prompt, "Path Of This Node's 'CNAMES' File");
        }
        // Entries run down the left column, then the right: j = 9 gives row 16, column 49. Columns
        // 15 and 49 are one past the opening brackets at 14 and 48.
        for (int j = 0; j < 14; ++j) {
            const FieldEntry& f = form->fields[first_directory + j];
            EXPECT_EQ(f.row, 14 + j % 7) << j;
            EXPECT_EQ(f.col, j < 7 ? 15 : 49) << j;
            EXPECT_STREQ(f.picture, "XXXXXXXXXXXXXXXXXXXX");
            EXPECT_STREQ(f.prompt, "Enter A Download Directory Path");
            EXPECT_EQ(f.edit_attr, screen_edit_attr);
            EXPECT_EQ(f.field_attr, screen_field_attr);
        }
        // A field is edited in its own copy and lands in the right record field.
        FieldEntry& last = form->fields[form->count - 1];
        last.value[0] = 'K';
        page_fields_store(page);
        // The page's last entry is its fourteenth directory, which on page 2 is index 27 of the
        // record. Index 26 must stay blank, which would catch a store that is off by one.
        EXPECT_EQ(config_record.download_directory[14 * page - 1][0], 'K');
        EXPECT_EQ(config_record.download_directory[14 * page - 2][0], ' ');
        form->count = 0;
    }
}

TEST_F(PagesTest, StoringCopiesBackOnlyTheFieldsOwnBytes) {
    std::memset(&config_record, 'A', sizeof config_record);  // no NUL anywhere
    ConfigRecord before = config_record;
    std::int16_t w = show_page(1);
    // Page 1 has 5 settings and 14 directories, 19 fields in all.
    FieldList* form = form_new(19);
    page_fields_add(*form, w, 1, config_record);
    EXPECT_EQ(std::strlen(form->fields[0].value), 30u) << "the copy ends within the field's width";
    EXPECT_EQ(std::strlen(form->fields[4].value), 20u);
    EXPECT_EQ(screen_text(4, 21, 32), "[" + std::string(30, 'A') + "]");
    page_fields_store(1);
    // Comparing the whole record also covers the byte after each field's characters: a store that
    // wrote a terminating NUL there would change an 'A'.
    EXPECT_EQ(std::memcmp(&config_record, &before, sizeof before), 0);
    form->count = 0;
}

TEST_F(PagesTest, GeneralSettingsOnLaterPagesAreCutToTheirEntryWidth) {
    config_record_blank(config_record);
    std::memset(config_record.board_name, 'B', sizeof config_record.board_name);
    // The ten bytes are five characters, a NUL and four more. The value ends at the NUL, so the
    // frame shows five characters and 15 blanks.
    std::memcpy(config_record.xtract_directory, "C:\\XT\0junk", 10);
    std::memcpy(config_record.xtract_listing, "a\x07\x0A\x0D\x08\x1B\x09z", 8);
    std::memset(config_record.cnames_path, 'N', sizeof config_record.cnames_path);
    std::memset(config_record.reserved_text, 'R', sizeof config_record.reserved_text);
    std::int16_t w = show_page(2);
    page_settings_write(w, config_record);
    EXPECT_EQ(screen_text(4, 21, 32), "[" + std::string(30, 'B') + "]");
    EXPECT_EQ(screen_text(5, 21, 22), "[C:\\XT" + std::string(15, ' ') + "]");
    // Control bytes of a damaged field show as their glyphs, each in its own cell.
    EXPECT_EQ(screen_text(6, 21, 22), "[a\x07\x0A\x0D\x08\x1B\x09z" + std::string(12, ' ') + "]");
    EXPECT_EQ(screen_text(8, 21, 22), "[" + std::string(20, 'N') + "]");
    EXPECT_EQ(screen_cell(4, 22).attr, 6);
    // The value's cells take attribute 6, but the closing bracket at column 52, right after the 30
    // characters, keeps the frame's 11.
    EXPECT_EQ(screen_cell(4, 52).attr, 11);
}

}  // namespace
}  // namespace quorin
