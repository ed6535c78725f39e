// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include <quorin/app/config_file.h>
#include <quorin/app/frame.h>
#include <quorin/console/keyboard.h>
#include <quorin/console/pc.h>
#include "flow_script.h"
#include <quorin/app/flow.h>
#include <quorin/app/pages.h>
#include <quorin/console/colours.h>
#include <quorin/console/cp437.h>
#include "support/file_limit.h"
#include "support/fixture.h"

namespace quorin {
namespace {

using test::Bytes;
using test::closing_waiting;
using test::help_waiting;
using test::page_on_screen;
using test::screen_cell;
using test::screen_text;

std::vector<KeyCode> keys_of(const std::string& text) { return {text.begin(), text.end()}; }

std::vector<KeyCode> repeat(KeyCode key, int times) { return std::vector<KeyCode>(std::size_t(times), key); }

void put(Bytes& bytes, std::size_t offset, const std::string& text) {
    std::copy(text.begin(), text.end(), bytes.begin() + std::ptrdiff_t(offset));
}

constexpr std::size_t BOARD = 0, XTRACT_DIR = 31, XTRACT_LIST = 52, DOWNLOAD_1 = 73,
                      GEN_DIR = 955, CNAMES = 976;
std::size_t download(int n) { return DOWNLOAD_1 + 21 * std::size_t(n - 1); }

// Expects every cell of a field to be shown as blank in the field attribute.
void expect_blank_field(int row, int col, int width, std::uint8_t attr) {
    EXPECT_EQ(screen_text(row, col, width), std::string(std::size_t(width), ' ')) << row << "," << col;
    for (int c = col; c < col + width; ++c) ASSERT_EQ(screen_cell(row, c).attr, attr) << row << "," << c;
}

// The screen row as a terminal in a UTF-8 locale shows it.
std::string row_utf8(int row) {
    std::string text;
    for (int col = 0; col < 80; ++col) text += cp437_utf8(screen_cell(row, col).ch);
    return text;
}

// Expects the screen to be the golden screen `name` kept with the end-to-end tests (and shown in
// the README), with the test clock's date, 1 January 2026.
void expect_golden_screen(const char* name) {
    std::ifstream golden(std::filesystem::path(__FILE__).parent_path() / ".." / "e2e" / "golden" / name);
    ASSERT_TRUE(golden.good()) << name;
    std::string line;
    for (int row = 0; row < 25; ++row) {
        ASSERT_TRUE(std::getline(golden, line)) << "golden screen ends at row " << row;
        std::string shown = row_utf8(row);
        if (row == 1) {
            // The clock has run on through the banner; the golden screen shows 12:00:00.
            shown.replace(shown.find(':') - 2, 8, "12:00:00");
        }
        EXPECT_EQ(shown, line) << "row " << row;
    }
}

using EditorFlow = test::EditorFlowTest;

TEST_F(EditorFlow, FirstPageMatchesTheGoldenScreen) {
    at_field({KC_ESC}, [&] { expect_golden_screen("page1.txt"); });
    at_closing({'x'});
    EXPECT_EQ(run(), 0);
}

TEST_F(EditorFlow, NewFileIsCreatedBlankShownBlankAndSavedBeforeTheLastKey) {
    double banner_ended_at = -1;
    at_field({KC_ESC}, [&] {
        banner_ended_at = seconds_since_start();
        EXPECT_EQ(file_bytes(), test::blank_record_bytes()) << "created at load";
        expect_blank_field(4, 22, 30, 14);
        for (int row = 5; row <= 8; ++row) expect_blank_field(row, 22, 20, 14);
        for (int row = 14; row <= 20; ++row) {
            expect_blank_field(row, 15, 20, 14);
            expect_blank_field(row, 49, 20, 14);
        }
        EXPECT_EQ(screen_cell(4, 21).ch, '[');
        EXPECT_EQ(screen_cell(4, 52).ch, ']');
        EXPECT_EQ(screen_text(23, 3, 26), "Enter The Name Of Your BBS");
        EXPECT_EQ(pc.cursor_row, 4);
        EXPECT_EQ(pc.cursor_col, 22);
    });
    at_closing({'x'}, [&] {
        EXPECT_EQ(screen_text(23, 1, 60), std::string(18, ' ') + "Press Any Key To Exit To Operating System ");
        EXPECT_EQ(screen_text(23, 61, 18), std::string(18, ' ')) << "the key hints are gone";
        EXPECT_EQ(screen_cell(23, 19).attr, 10);
        EXPECT_EQ(file_bytes(), test::blank_record_bytes()) << "saved before the key";
        EXPECT_EQ(page_on_screen(), 1);
    });
    EXPECT_EQ(run(), 0);
    EXPECT_GE(banner_ended_at, 19.0);
    EXPECT_LT(banner_ended_at, 20.5);
    EXPECT_EQ(file_bytes(), test::blank_record_bytes());
    for (int row = 0; row < 25; ++row) EXPECT_EQ(screen_text(row), std::string(80, ' ')) << row;
    EXPECT_EQ(pc.cursor_row, 0);
    EXPECT_EQ(pc.cursor_col, 0);
}

TEST_F(EditorFlow, TypedTextKeepsItsCaseOnlyInTheBoardNameAndChangesOnlyThoseBytes) {
    write_file(test::blank_record_bytes());
    std::vector<KeyCode> keys = keys_of("My bbs");
    keys.push_back(KC_ENTER);
    for (KeyCode k : keys_of("c:\\xtract")) keys.push_back(k);
    keys.push_back(KC_DOWN);
    keys.push_back(KC_END);  // the last field of page 1: download directory 14
    for (KeyCode k : keys_of("d:\\files14")) keys.push_back(k);
    keys.push_back(KC_ESC);
    at_field(keys);
    at_closing({KC_F1});  // an extended key answers the closing line too
    EXPECT_EQ(run(), 0);

    Bytes expected = test::blank_record_bytes();
    put(expected, BOARD, "My bbs");
    put(expected, XTRACT_DIR, "C:\\XTRACT");
    put(expected, download(14), "D:\\FILES14");
    EXPECT_EQ(file_bytes(), expected);
}

TEST_F(EditorFlow, PagesFollowEachOtherAndShowTheGeneralSettingsInBrown) {
    Bytes file = test::blank_record_bytes();
    put(file, BOARD, "Night Owl");
    put(file, XTRACT_DIR, "C:\\XT");
    put(file, XTRACT_LIST, "C:\\GEN\\DIR10");
    put(file, GEN_DIR, "C:\\PCB\\GEN");
    put(file, CNAMES, "C:\\MAIN\\CNAMES");
    put(file, download(15), "E:\\D15");
    put(file, download(42), "F:\\D42");
    write_file(file);

    auto expect_general_settings_in = [](std::uint8_t attr) {
        const char* values[5] = {"Night Owl", "C:\\XT", "C:\\GEN\\DIR10", "C:\\PCB\\GEN", "C:\\MAIN\\CNAMES"};
        for (int i = 0; i < 5; ++i) {
            std::string v = values[i];
            EXPECT_EQ(screen_text(4 + i, 22, int(v.size())), v);
            EXPECT_EQ(screen_cell(4 + i, 22).attr, attr) << i;
        }
    };
    // Enter through the 19 fields of page 1 reaches page 2; PgDn from there to page 3 and on
    // to page 1 again.
    at_field(repeat(KC_ENTER, 19));
    at_field({KC_PGDN}, [&] {
        EXPECT_EQ(page_on_screen(), 2);
        EXPECT_EQ(screen_text(23, 3, 31), "Enter A Download Directory Path");
        EXPECT_EQ(pc.cursor_row, 14);
        EXPECT_EQ(pc.cursor_col, 15);
        EXPECT_EQ(screen_text(14, 15, 6), "E:\\D15");
        expect_general_settings_in(6);
        EXPECT_EQ(screen_text(14, 44, 3), " 22");
        EXPECT_EQ(screen_text(20, 44, 3), " 28");
    });
    at_field({KC_PGDN}, [&] {
        EXPECT_EQ(page_on_screen(), 3);
        EXPECT_EQ(screen_text(20, 49, 6), "F:\\D42");
        expect_general_settings_in(6);
    });
    at_field({KC_ESC}, [&] {
        EXPECT_EQ(page_on_screen(), 1);
        EXPECT_EQ(pc.cursor_row, 4);
        EXPECT_EQ(pc.cursor_col, 22);
        expect_general_settings_in(14);
    });
    at_closing({' '});
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(pages_seen, (std::vector<int>{1, 2, 3, 1}));
    EXPECT_EQ(file_bytes(), file);
}

TEST_F(EditorFlow, EscOnPageTwoSavesPageOneAndSkipsPageThree) {
    write_file(test::blank_record_bytes());
    at_field({'Q', KC_PGDN});
    at_field({'z', KC_ESC}, [&] {
        EXPECT_EQ(page_on_screen(), 2);
        EXPECT_EQ(screen_cell(4, 22).ch, 'Q') << "page 1's edit shows on page 2";
        EXPECT_EQ(screen_cell(4, 22).attr, 6);
    });
    at_closing({KC_ENTER});
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(pages_seen, (std::vector<int>{1, 2}));
    Bytes expected = test::blank_record_bytes();
    put(expected, BOARD, "Q");
    put(expected, download(15), "Z");
    EXPECT_EQ(file_bytes(), expected);
}

// After a save, standard output counts the settings the operator changed: a field typed over
// with the text it held is no change, and settings of every page count.
TEST_F(EditorFlow, ASaveSaysOnStandardOutputHowManySettingsChanged) {
    struct Case {
        const char* what;
        std::vector<std::vector<KeyCode>> fields;  // typed at the fields in turn; Esc ends
        const char* said;
    } cases[] = {
        {"none", {{}}, " saved: no setting changed.\n"},
        {"the same text again", {keys_of("Before")}, " saved: no setting changed.\n"},
        {"one", {keys_of("After")}, " saved: 1 setting changed.\n"},
        {"three, on two pages", {{'A', KC_ENTER}, {'b', KC_PGDN}, {'c'}}, " saved: 3 settings changed.\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes file = test::blank_record_bytes();
        put(file, BOARD, "Before");
        write_file(file);
        for (const auto& keys : c.fields) at_field(keys);
        at_field({KC_ESC});
        at_closing({'x'});
        testing::internal::CaptureStdout();
        int status = run();
        EXPECT_EQ(testing::internal::GetCapturedStdout(), path + c.said);
        EXPECT_EQ(status, 0);
        test::reset_everything();
        flow_reset();
        frame_reset();
        pages_reset();
    }
}

// Typing over a value keeps its tail; Ctrl-End clears it, in the board name and in a path.
TEST_F(EditorFlow, CtrlEndClearsTheRestOfTheField) {
    Bytes file = test::blank_record_bytes();
    put(file, BOARD, "The Night Owl BBS");
    put(file, CNAMES, "C:\\PCB\\CNAMES");
    write_file(file);
    std::vector<KeyCode> board = keys_of("Owl");
    board.insert(board.end(), {KC_CTRL_END, KC_ENTER, KC_ENTER, KC_ENTER, KC_ENTER});
    std::vector<KeyCode> cnames = keys_of("d:\\x");
    cnames.push_back(KC_CTRL_END);
    at_field(board);
    at_field(cnames, [] { EXPECT_EQ(screen_text(4, 22, 30), "Owl" + std::string(27, ' ')); });
    at_field({KC_ESC}, [] { EXPECT_EQ(screen_text(8, 22, 20), "D:\\X" + std::string(16, ' ')); });
    at_closing({'x'});
    EXPECT_EQ(run(), 0);
    Bytes expected = test::blank_record_bytes();
    put(expected, BOARD, "Owl");
    put(expected, CNAMES, "D:\\X");
    EXPECT_EQ(file_bytes(), expected);
}

// F1 on a field of each page, in a terminal that reports the mouse: the help window of its
// setting over the page (golden screens), the mouse's line below the keys, the cursor hidden;
// the key that closes it does nothing else, and the page's rows under it come back.
TEST_F(EditorFlow, F1ShowsTheHelpOfTheFieldOverEachPage) {
    pc.mouse_reported = true;
    auto expect_help = [](const char* golden) {
        return [golden] {
            expect_golden_screen(golden);
            EXPECT_EQ(pc.cursor_row, CURSOR_HIDDEN_ROW) << "no cursor over the help";
        };
    };
    std::vector<std::string> rows_under_help;
    at_field({KC_ENTER}, [&] { rows_under_help = {row_utf8(18), row_utf8(19)}; });
    at_field({KC_F1});
    at_help({'x'}, expect_help("help-page1.txt"));
    at_field({KC_PGDN}, [&] {
        EXPECT_EQ(pc.cursor_row, 5) << "the cursor back in the Xtract directory";
        EXPECT_EQ(std::vector<std::string>({row_utf8(18), row_utf8(19)}), rows_under_help);
    });
    at_field({KC_F1});
    at_help({KC_PGDN}, expect_help("help-page2.txt"));
    at_field({KC_PGDN}, [] { EXPECT_EQ(page_on_screen(), 2) << "PgDn only closed the help"; });
    at_field({KC_END});
    at_field({KC_UP});
    at_field({KC_F1});
    at_help({KC_ESC}, expect_help("help-page3.txt"));
    at_field({KC_ESC}, [] {
        EXPECT_EQ(page_on_screen(), 3) << "Esc only closed the help";
        EXPECT_EQ(pc.cursor_row, 19);
        EXPECT_EQ(pc.cursor_col, 49);
    });
    at_closing({KC_F1}, [] { EXPECT_FALSE(help_waiting()); });
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(pc.port_log.size(), 0u) << "no key beeped";
}

// Where the mouse is not reported, the help says nothing of it: the window is the keys' alone,
// a row shorter, and the page's row under the mouse's line stays in sight.
TEST_F(EditorFlow, F1WithoutTheMouseShowsOnlyTheKeys) {
    at_field({KC_ENTER});
    at_field({KC_F1});
    at_help({'x'}, [] { expect_golden_screen("help-page1-no-mouse.txt"); });
    at_field({KC_ESC});
    at_closing({'x'});
    EXPECT_EQ(run(), 0);
}

// F1 twice: the second closes the help. The page and the field are as they were, the typed
// text and the cursor in its place, and typing goes on there.
TEST_F(EditorFlow, F1TwiceClosesTheHelpAndTheFieldGoesOn) {
    Bytes file = test::blank_record_bytes();
    put(file, XTRACT_DIR, "C:\\XTRACT");
    put(file, download(1), "C:\\DL1");
    write_file(file);
    at_field(keys_of("Owl"));
    at_field({KC_F1});
    at_help({KC_F1});
    at_field({'s', KC_ESC}, [] {
        EXPECT_FALSE(help_waiting());
        EXPECT_EQ(screen_text(4, 22, 30), "Owl" + std::string(27, ' '));
        EXPECT_EQ(screen_cell(4, 22).attr, 14);
        EXPECT_EQ(screen_text(5, 22, 20), "C:\\XTRACT" + std::string(11, ' '));
        EXPECT_EQ(screen_text(14, 15, 20), "C:\\DL1" + std::string(14, ' '));
        EXPECT_EQ(screen_text(5, 4, 18), "Xtract Directory [");
        EXPECT_EQ(screen_text(23, 3, 26), "Enter The Name Of Your BBS");
        EXPECT_EQ(pc.cursor_row, 4);
        EXPECT_EQ(pc.cursor_col, 25);
    });
    at_closing({'x'});
    EXPECT_EQ(run(), 0);
    put(file, BOARD, "Owls");
    EXPECT_EQ(file_bytes(), file);
}

// Ctrl-C while the help is shown leaves without saving, as on the page.
TEST_F(EditorFlow, CtrlCOverTheHelpLeavesWithoutSaving) {
    write_file(test::blank_record_bytes());
    at_field(keys_of("Typed"));
    at_field({KC_F1});
    at_help({}, [] { editor_interrupt(); });
    testing::internal::CaptureStderr();
    int status = run();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), path + " was not changed.\n");
    EXPECT_EQ(status, 130);
    EXPECT_EQ(file_bytes(), test::blank_record_bytes());
}

TEST_F(EditorFlow, KeysDuringTheBannerEndItAndNeverReachAField) {
    write_file(test::blank_record_bytes());
    at_banner({'a', KC_LEFT, 'b', KC_ENTER});
    at_field({KC_ESC}, [&] {
        EXPECT_LT(seconds_since_start(), 1.0);
        EXPECT_EQ(screen_text(4, 22, 30), std::string(30, ' '));
        EXPECT_EQ(pc.cursor_col, 22);
    });
    at_closing({'x'});
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(pages_seen, (std::vector<int>{1}));
    EXPECT_EQ(file_bytes(), test::blank_record_bytes());
}

TEST_F(EditorFlow, InsertModeSwitchedOnInOneFieldStaysOnInTheNext) {
    Bytes file = test::blank_record_bytes();
    put(file, BOARD, "World");
    put(file, XTRACT_DIR, "XTRACT");
    write_file(file);
    std::vector<KeyCode> keys = {KC_INS};
    for (KeyCode k : keys_of("Hi ")) keys.push_back(k);
    keys.push_back(KC_ENTER);
    for (KeyCode k : keys_of("c:\\")) keys.push_back(k);
    keys.push_back(KC_ESC);
    at_field(keys);
    at_closing({'x'});
    EXPECT_EQ(run(), 0);
    Bytes expected = test::blank_record_bytes();
    put(expected, BOARD, "Hi World");
    put(expected, XTRACT_DIR, "C:\\XTRACT");
    EXPECT_EQ(file_bytes(), expected);
}

TEST_F(EditorFlow, ClockRunsWhileAFieldWaitsAndTheCursorStaysInTheField) {
    write_file(test::blank_record_bytes());
    at_field({'a', 'b'});
    at_field_after(25.0, {KC_ESC}, [&] {
        char now[12];
        time_text(now);
        EXPECT_EQ(screen_text(1, 69, 8), std::string(now, 8));
        EXPECT_NE(screen_text(1, 69, 8), "12:00:00");
        EXPECT_EQ(screen_cell(1, 69).attr, 6);
        EXPECT_EQ(pc.cursor_row, 4);
        EXPECT_EQ(pc.cursor_col, 24) << "after the two characters typed";
        EXPECT_EQ(screen_text(1, 3, 8), "01/01/26");
    });
    at_closing({'x'});
    EXPECT_EQ(run(), 0);
}

TEST_F(EditorFlow, AnArgumentSelectsTheMonochromeSet) {
    write_file(test::blank_record_bytes());
    at_field({KC_ESC}, [&] {
        EXPECT_EQ(screen_cell(0, 0).attr, 15);    // boxes
        EXPECT_EQ(screen_cell(24, 79).attr, 15);
        EXPECT_EQ(screen_cell(1, 16).attr, 15);   // title
        EXPECT_EQ(screen_cell(23, 45).attr, 15);  // status key name
        EXPECT_EQ(screen_cell(23, 49).attr, 15);  // status hint
        EXPECT_EQ(screen_cell(1, 3).attr, 7);     // date
        EXPECT_EQ(screen_cell(1, 69).attr, 7);    // clock
        EXPECT_EQ(screen_cell(4, 4).attr, 7);     // label in the default text
        EXPECT_EQ(screen_cell(4, 21).attr, 15);   // bracket frame
        EXPECT_EQ(screen_cell(5, 54).attr, 15);   // example text
        EXPECT_EQ(screen_cell(4, 22).attr, 15);   // field
        EXPECT_EQ(screen_cell(23, 3).attr, 7);    // prompt
    });
    at_closing({'x'}, [&] { EXPECT_EQ(screen_cell(23, 19).attr, 7); });
    EXPECT_EQ(run(AttributeSet::MONOCHROME), 0);
}

TEST_F(EditorFlow, ColourSetWithoutArguments) {
    write_file(test::blank_record_bytes());
    at_field({KC_ESC}, [&] {
        EXPECT_EQ(screen_cell(0, 0).attr, 14);
        EXPECT_EQ(screen_cell(1, 16).attr, 15);
        EXPECT_EQ(screen_cell(23, 45).attr, 12);
        EXPECT_EQ(screen_cell(23, 49).attr, 10);
        EXPECT_EQ(screen_cell(1, 3).attr, 6);
        EXPECT_EQ(screen_cell(1, 69).attr, 6);
        EXPECT_EQ(screen_cell(4, 4).attr, 10);
        EXPECT_EQ(screen_cell(4, 21).attr, 11);
        EXPECT_EQ(screen_cell(5, 54).attr, 12);
        EXPECT_EQ(screen_cell(11, 31).attr, 10);  // "Download Directories"
        EXPECT_EQ(screen_cell(4, 22).attr, 14);
        EXPECT_EQ(screen_cell(3, 0).attr, 14) << "page border in scheme 0";
    });
    at_closing({'x'});
    EXPECT_EQ(run(AttributeSet::COLOUR), 0);
}

TEST_F(EditorFlow, ReadOnlyFileIsRefusedAndLeftUntouched) {
    for (unsigned mode : {0444u, 0400u, 0555u}) {
        SCOPED_TRACE(mode);
        Bytes file = test::blank_record_bytes();
        put(file, BOARD, "Locked");
        write_file(file, mode);
        struct stat before {};
        stat(path.c_str(), &before);

        testing::internal::CaptureStderr();
        int status = run();
        std::string err = testing::internal::GetCapturedStderr();

        EXPECT_EQ(status, 3);
        EXPECT_EQ(err,
                  "QUORIN.CNF Is Currently Being Updated, Try Again!: Permission denied\n"
                  "\nAbnormal program termination\n");
        EXPECT_EQ(file_bytes(), file);
        struct stat after {};
        stat(path.c_str(), &after);
        EXPECT_EQ(after.st_mtime, before.st_mtime);
        EXPECT_EQ(after.st_mode, before.st_mode);
        for (int row = 0; row < 25; ++row)
            for (int col = 0; col < 80; ++col)
                ASSERT_EQ(screen_cell(row, col), (Cell{' ', 0x07})) << row << "," << col;
        chmod(path.c_str(), 0644);
    }
}

TEST_F(EditorFlow, UnreadableFileEndsWithStatusTwoAndWritesNothing) {
    ASSERT_TRUE(std::filesystem::create_directory(path));
    testing::internal::CaptureStderr();
    int status = run();
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(status, 2);
    EXPECT_NE(err.find("QUORIN.CNF"), std::string::npos) << err;
    EXPECT_NE(err.find("Is a directory"), std::string::npos) << err;
    EXPECT_TRUE(std::filesystem::is_directory(path));
    EXPECT_TRUE(std::filesystem::is_empty(path));
    EXPECT_TRUE(pages_seen.empty()) << "no page is shown";
}

// A save that fails (here under a file size limit of 1024 bytes) keeps the editor on the page
// with the reason on row 23; other keys only beep; Esc tries again, and once the limit is
// lifted the save goes through and the closing line follows.
TEST_F(EditorFlow, FailedSaveStaysOnThePageAndEscTriesAgain) {
    write_file(test::blank_record_bytes());
    test::FileSizeLimit limit(1024);
    at_field(keys_of("Kept"));
    at_field({KC_ESC});
    at_save_failed({'x'}, [&] {
        EXPECT_EQ(screen_text(23, 3, 28), "cannot write: File too large");
        EXPECT_EQ(screen_text(23, 54, 23), "[ESC] Retry  [^C] Leave");
        EXPECT_EQ(page_on_screen(), 1);
        EXPECT_EQ(screen_text(4, 22, 4), "Kept");
        EXPECT_EQ(file_bytes(), test::blank_record_bytes()) << "the bytes written were put back";
    });
    at_save_failed({KC_ESC}, [&] {
        EXPECT_GE(pc.port_log.size(), 1u) << "the other key beeped";
        limit.lift();
    });
    at_closing({'x'});
    Bytes expected = test::blank_record_bytes();
    put(expected, BOARD, "Kept");
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(file_bytes(), expected);
}

// Ctrl-C after a failed save leaves with status 4 and gives the changed settings back as one
// quorin-cnf command, each NAME=VALUE quoted for a POSIX shell. A changed value that still
// holds a byte of a damaged field cannot be given on a command line: the setting is named
// instead, and the byte never reaches the terminal.
TEST_F(EditorFlow, CtrlCAfterAFailedSavePrintsTheCommandThatAppliesTheChanges) {
    struct Case {
        const char* board_on_disk;
        const char* board_typed;
        const char* rescue;
    };
    const Case cases[] = {
        {"", "Joe's BBS",
         "quorin-cnf set 'board_name=Joe'\\''s BBS' 'xtract_directory=C:\\X'\n"},
        {"Night\x1bOwl", "D",
         "quorin-cnf set 'xtract_directory=C:\\X'\n"
         "Left out, as they hold bytes that cannot be typed: board_name\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.board_typed);
        Bytes file = test::blank_record_bytes();
        put(file, BOARD, c.board_on_disk);
        write_file(file);
        test::FileSizeLimit limit(1024);
        at_field(keys_of(c.board_typed));
        at_field({KC_DOWN, 'c', ':', '\\', 'x', KC_ESC});
        at_save_failed({}, [] { editor_interrupt(); });
        testing::internal::CaptureStderr();
        int status = run();
        std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(status, 4);
        EXPECT_EQ(err, path + ": cannot write: File too large\n" + path + " was not changed.\n"
                       "The settings changed in this run can be saved with:\n" + c.rescue);
        EXPECT_EQ(file_bytes(), file);
    }
}

// Ctrl-C leaves at the banner and on every page without writing anything, with status 130;
// at the closing line, after the save, it ends as any key does.
TEST_F(EditorFlow, CtrlCLeavesWithoutSavingExceptAtTheClosingLine) {
    struct Case {
        const char* where;
        int pgdn;  // pages passed before Ctrl-C; -1: at the banner; 3: at the closing line
        int status;
    };
    const Case cases[] = {{"banner", -1, 130}, {"page 1", 0, 130}, {"page 2", 1, 130},
                          {"page 3", 2, 130}, {"closing line", 3, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        Bytes file = test::blank_record_bytes();
        put(file, BOARD, "Before");
        write_file(file);
        auto interrupt = [] { editor_interrupt(); };
        if (c.pgdn < 0) {
            at_banner({}, interrupt);
        } else {
            at_field(keys_of("Typed"));
            for (int i = 0; i < std::min(c.pgdn, 2); ++i) at_field({KC_PGDN});
            if (c.pgdn < 3) at_field({}, interrupt);
            if (c.pgdn == 3) at_field({KC_ESC});
            if (c.pgdn == 3) at_closing({}, interrupt);
        }
        testing::internal::CaptureStderr();
        int status = run();
        std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(status, c.status);
        if (c.status == 130) {
            EXPECT_EQ(err, path + " was not changed.\n");
            EXPECT_EQ(file_bytes(), file);
        } else {
            put(file, BOARD, "Typede");  // typed over the first five characters
            EXPECT_EQ(file_bytes(), file);
        }
        test::reset_everything();
        flow_reset();
        frame_reset();
        pages_reset();
    }
}

// Ctrl-C after the editor created a missing file: the file stays, blank, and the message says
// so instead of claiming nothing changed.
TEST_F(EditorFlow, CtrlCAfterCreatingTheFileSaysItWasCreatedBlank) {
    at_field(keys_of("Typed"));
    at_field({}, [] { editor_interrupt(); });
    testing::internal::CaptureStderr();
    int status = run();
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(status, 130);
    EXPECT_EQ(err, path + " was created with blank settings; nothing typed was saved.\n");
    EXPECT_EQ(file_bytes(), test::blank_record_bytes());
}

// The closing screen shows page 1 with the values as saved, whichever page Esc came from,
// and with what another program wrote meanwhile to a setting the operator left alone.
TEST_F(EditorFlow, ClosingScreenShowsPageOneWithTheValuesAsSaved) {
    Bytes file = test::blank_record_bytes();
    put(file, BOARD, "Night Owl");
    put(file, download(1), "C:\\DL1");
    write_file(file);
    at_field({KC_PGDN});
    at_field({KC_PGDN});
    at_field({'E', KC_ESC}, [&] {
        // Another program, taking no lock, sets the CNAMES path.
        Bytes changed = file_bytes();
        put(changed, CNAMES, "C:\\THEIRS");
        write_file(changed);
    });
    at_closing({'x'}, [&] {
        EXPECT_EQ(page_on_screen(), 1);
        EXPECT_EQ(screen_text(4, 22, 9), "Night Owl");
        EXPECT_EQ(screen_text(8, 22, 9), "C:\\THEIRS");
        EXPECT_EQ(screen_text(14, 15, 6), "C:\\DL1");
        EXPECT_EQ(screen_cell(4, 22).attr, colour_brown + colour_bright);
    });
    EXPECT_EQ(run(), 0);
    put(file, CNAMES, "C:\\THEIRS");
    put(file, download(29), "E");
    EXPECT_EQ(file_bytes(), file);
}

// A file of one byte: every field but the first character of the board name is zero bytes.
// Each field is edited over its whole width as if blank; fields left alone are saved as they
// were, zero bytes and all.
TEST_F(EditorFlow, FieldsWhoseTextEndsEarlyAreEditedOverTheirWholeWidth) {
    write_file(Bytes{'A'});
    std::vector<KeyCode> keys;
    for (int i = 0; i < 30; ++i) keys.push_back('b');
    keys.push_back(KC_ENTER);
    keys.push_back('x');
    keys.push_back(KC_ESC);
    at_field(keys, [&] {
        EXPECT_EQ(screen_text(4, 22, 30), "A" + std::string(29, ' '));
        EXPECT_EQ(screen_text(5, 22, 20), std::string(20, ' '));
    });
    at_closing({'x'}, [&] {
        EXPECT_EQ(screen_text(4, 22, 30), "b" + std::string(29, 'b'));
    });
    EXPECT_EQ(run(), 0);
    Bytes expected(1028, 0);
    put(expected, BOARD, std::string(30, 'b'));
    put(expected, XTRACT_DIR, "X" + std::string(19, ' '));
    EXPECT_EQ(file_bytes(), expected);
}

// An empty file is the blank record: blank fields, and a save of 1028 bytes.
TEST_F(EditorFlow, EmptyFileIsEditedAsTheBlankRecord) {
    write_file(Bytes{});
    at_field({KC_ESC}, [&] { expect_blank_field(4, 22, 30, colour_brown + colour_bright); });
    at_closing({'x'});
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(file_bytes(), test::blank_record_bytes());
}

TEST_F(EditorFlow, DamagedFieldsAreShownCutAndNeverWrittenPastTheirWidth) {
    // No NUL anywhere in the board name, nor from the CNAMES path to the end of the record.
    Bytes file = test::blank_record_bytes();
    std::fill(file.begin(), file.begin() + 31, 'A');
    std::fill(file.begin() + std::ptrdiff_t(CNAMES), file.end(), 'z');
    file.resize(1100, '#');  // bytes after the record survive the save
    write_file(file);
    std::vector<KeyCode> keys = {'b'};
    for (int i = 0; i < 4; ++i) keys.push_back(KC_ENTER);
    keys.push_back('q');
    keys.push_back(KC_PGDN);
    at_field(keys, [&] {
        EXPECT_EQ(screen_text(4, 22, 30), std::string(30, 'A'));
        EXPECT_EQ(screen_cell(4, 52).ch, ']');
        EXPECT_EQ(screen_text(8, 22, 20), std::string(20, 'z'));
        EXPECT_EQ(screen_cell(8, 42).ch, ']');
    });
    at_field({KC_ESC}, [&] {
        EXPECT_EQ(screen_text(4, 22, 30), "b" + std::string(29, 'A'));
        EXPECT_EQ(screen_cell(4, 52).ch, ']');
        EXPECT_EQ(screen_text(8, 22, 20), "Q" + std::string(19, 'z'));
        EXPECT_EQ(screen_cell(8, 42).ch, ']');
    });
    at_closing({'x'});
    EXPECT_EQ(run(), 0);
    Bytes expected = file;
    expected[BOARD] = 'b';
    expected[CNAMES] = 'Q';
    EXPECT_EQ(file_bytes(), expected);
}

}  // namespace
}  // namespace quorin
