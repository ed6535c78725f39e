// SPDX-License-Identifier: MIT
// The editor as an operator meets it: build/quorincfg in a pseudo-terminal (xterm-256color),
// its screen read back through a terminal emulator, QUORIN.CNF read back byte for byte.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <quorin/console/terminal/renderer.h>
#include "e2e/editor_e2e.h"
#include "e2e/record_bytes.h"
#include "support/pty_harness.h"
#include "support/temp_dir.h"

namespace quorin::test {
namespace {

// The foreground palette index the terminal shows for a PC attribute's colour.
int fg_of(int attr) { return pc_colour_256(attr & 15); }

// The terminal's cells hold their glyph as a UTF-8 string, so the full block is kept as one and
// compared whole.
const std::string BLOCK = "\u2588";

bool banner_waits(PtyProgram& run) { return editor_banner_waits(run, WAIT_MS); }

// Callers give the number as the page shows it, two characters wide (" 1", "15"), and the cell of
// the page's first field: row 4, column 22 on page 1, row 14, column 15 on the later ones.
bool page_waits(PtyProgram& run, const std::string& first_number, int row, int col) {
    return editor_page_waits(run, first_number, row, col, WAIT_MS);
}

// Runs the editor with a temporary directory as its working directory, so each test has a
// QUORIN.CNF of its own. A test prepares the file or leaves it out, starts the editor, passes the
// banner, types, and ends by comparing the whole file with the record it expects.
class EditorE2E : public ::testing::Test {
protected:
    std::string cnf() const { return dir.file("QUORIN.CNF"); }

    std::unique_ptr<PtyProgram> start(std::vector<std::string> args = {}) {
        PtyProgram::Options options;
        options.args = std::move(args);
        return start_editor(editor_options(dir.path(), std::move(options)));
    }

    // Waits for the banner's notice, presses a key and waits for page 1's first field.
    void pass_banner(PtyProgram& run) {
        // A failed ASSERT here returns from this helper alone; the calling test goes on and fails
        // again at its next wait.
        ASSERT_TRUE(banner_waits(run)) << run.screen_text();
        run.send("x");
        ASSERT_TRUE(run.wait_for_text(FIRST_PROMPT, WAIT_MS, PROMPT_ROW)) << run.screen_text();
    }

    // This member hides the free function of the same name inside the fixture, so the call below
    // must be qualified to reach it. It saves the tests from naming the path each time.
    void close_and_expect(PtyProgram& run, const std::string& expected) {
        quorin::test::close_and_expect(run, cnf(), expected);
    }

    // Lives as long as the fixture, and so longer than a test's local `run`: the editor's harness
    // is gone before its directory. Tests that loop over several runs share this one directory.
    TempDir dir;
};

TEST_F(EditorE2E, WithoutAFileTheBannerLeadsToABlankFirstPageAndEscSavesABlankRecord) {
    auto run = start();
    ASSERT_TRUE(banner_waits(*run)) << run->screen_text();
    // Six block letters, each in its own colour.
    for (int letter = 0; letter < 6; ++letter) {
        // A letter takes seven columns and one of space: letter 0 covers columns 18 to 24, letter
        // 5 columns 58 to 64. Its colour is attribute 10 + letter, so 10 to 15 from left to right.
        int found = 0;
        for (int row = 4; row <= 10; ++row)
            for (int col = 18 + 8 * letter; col < 25 + 8 * letter; ++col) {
                CellView cell = run->cell(row, col);
                if (cell.glyph != BLOCK) continue;
                ++found;
                EXPECT_EQ(cell.fg, fg_of(10 + letter)) << row << "," << col;
            }
        // The colour is checked only on cells that hold a block, so an empty area would pass
        // without this count. Fifteen of the 7 x 7 cells are enough to tell that a letter is
        // there.
        EXPECT_GE(found, 15) << "letter " << letter;
    }
    EXPECT_FALSE(std::filesystem::exists(cnf())) << "the file is tested only after the banner";

    run->send("x");
    ASSERT_TRUE(run->wait_for_text(FIRST_PROMPT, WAIT_MS, PROMPT_ROW)) << run->screen_text();
    // The blank record is on disk as soon as the first prompt shows, before any field has been
    // typed into.
    EXPECT_EQ(file_bytes(cnf()), blank_record());
    // The brackets are part of the text read: column 21 holds the opening one, so the board name's
    // 30 characters start at column 22, where the cursor is expected below.
    EXPECT_EQ(run->text(4, 21, 32), "[" + std::string(30, ' ') + "]");
    for (int row = 5; row <= 8; ++row) EXPECT_EQ(run->text(row, 21, 22), "[" + std::string(20, ' ') + "]");
    // Seven rows of two fields make 14 download directories to a page, which is why the later
    // pages begin with 15 and 29.
    for (int row = 14; row <= 20; ++row) {
        EXPECT_EQ(run->text(row, 14, 22), "[" + std::string(20, ' ') + "]");
        EXPECT_EQ(run->text(row, 48, 22), "[" + std::string(20, ' ') + "]");
    }
    EXPECT_EQ(run->cursor_row(), 4);
    EXPECT_EQ(run->cursor_col(), 22);
    EXPECT_TRUE(run->cursor_shown());

    run->send_key(27);
    close_and_expect(*run, blank_record());
}

// Expects the terminal to show the golden screen, whose date and clock are those of the
// moment; everything else is fixed.
void expect_golden(const PtyProgram& run, const std::vector<std::string>& golden) {
    // An unreadable golden file comes back as an empty vector. The check has to stop the function
    // here, or the loop would index past its end.
    ASSERT_GE(golden.size(), 25u) << "the golden screen has fewer rows than the terminal";
    for (int row = 0; row < 25; ++row) {
        std::string shown = run.row_text(row), line = golden[std::size_t(row)];
        // Both sides are masked, as the golden file holds the date and clock of the moment it was
        // taken. The mask keeps the length of the row, so the rest of the title is still compared
        // column by column.
        if (row == 1) {
            shown = masked_title(shown);
            line = masked_title(line);
        }
        EXPECT_EQ(shown, line) << "row " << row;
    }
}

TEST_F(EditorE2E, FirstPageMatchesTheGoldenScreen) {
    auto run = start();
    pass_banner(*run);
    expect_golden(*run, golden_page1());
    run->send_key(27);
    close_and_expect(*run, blank_record());
}

// F1 as xterm sends it opens the help of the field, as on the golden screen, its border drawn
// by the window's effect: with the mouse's line where the editor has the mouse, without it (a
// row shorter) under QUORIN_NO_MOUSE. Any key closes it and the page is as it was, the cursor
// in the field.
TEST_F(EditorE2E, F1ShowsTheHelpOfTheFieldAndAnyKeyClosesIt) {
    const struct {
        bool mouse;
        const char* golden;
        int bottom;  // the row of the window's bottom border
    } cases[] = {{true, "help-page1.txt", 19}, {false, "help-page1-no-mouse.txt", 18}};
    // Both rounds use the same directory. The first leaves a blank record behind, so the second
    // starts from the same page.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.golden);
        PtyProgram::Options options;
        if (!c.mouse) options.env = {{"QUORIN_NO_MOUSE", "1"}};
        auto run = start_editor(editor_options(dir.path(), options));
        pass_banner(*run);
        // Going on to the second field first makes the return to row 5 below mean something: an
        // editor that put the cursor back in the page's first field would fail.
        run->send("\r");
        ASSERT_TRUE(run->wait_for_text("Enter The Name Of Your XTRACT Directory", WAIT_MS, PROMPT_ROW));
        run->send_key(KC_F1);
        // Waits for the bottom right corner and the hidden cursor together, so that the comparison
        // with the golden screen does not meet a window still being drawn.
        ASSERT_TRUE(run->wait_for([&] { return run->cell(c.bottom, 77).glyph == "\u255d" && !run->cursor_shown(); },
                                  WAIT_MS))
            << run->screen_text();
        expect_golden(*run, golden_screen(c.golden));
        EXPECT_EQ(run->cell(6, 4).fg, fg_of(15)) << "the setting's name in bright white";
        run->send("q");
        ASSERT_TRUE(run->wait_for(
            [&] { return run->cursor_shown() && run->cursor_row() == 5 && run->cursor_col() == 22; }, WAIT_MS))
            << run->screen_text();
        // The cursor's return does not prove that the rows the window covered are painted again,
        // so these are waited for too: the field's row and the one that held the bottom border.
        // Nothing was typed, so both equal the golden page 1.
        ASSERT_TRUE(run->wait_for(
            [&] {
                return run->row_text(5) == golden_page1()[5] && run->row_text(c.bottom) == golden_page1()[c.bottom];
            },
            WAIT_MS))
            << run->screen_text();
        EXPECT_EQ(run->bells(), 0);
        run->send_key(27);
        close_and_expect(*run, blank_record());
    }
}

// The record is compared whole, so a byte changed outside the two settings fails the test as
// surely as a wrong value. The path is typed in small letters and expected in capitals, on the
// screen and in the file.
TEST_F(EditorE2E, TypedTextKeepsItsCaseOnlyInTheBoardNameAndOnlyThoseBytesChange) {
    file_write(cnf(), blank_record());
    auto run = start();
    pass_banner(*run);
    run->send("My bbs\rc:\\xtract\r");
    ASSERT_TRUE(run->wait_for_text("Enter Your Xtract Directory Listing", WAIT_MS, PROMPT_ROW)) << run->screen_text();
    EXPECT_EQ(run->text(4, 22, 6), "My bbs");
    EXPECT_EQ(run->text(5, 22, 9), "C:\\XTRACT");
    EXPECT_EQ(run->cell(4, 22).fg, fg_of(14));
    run->send_key(27);
    std::string expected = blank_record();
    put(expected, BOARD, "My bbs");
    put(expected, XTRACT_DIR, "C:\\XTRACT");
    close_and_expect(*run, expected);
}

TEST_F(EditorE2E, EnterAndPgDnWalkThePagesInTurnAndLaterPagesShowTheGeneralSettingsInBrown) {
    std::string file = blank_record();
    put(file, BOARD, "Night Owl");
    put(file, GEN_DIR, "C:\\PCB\\GEN");
    put(file, CNAMES, "C:\\MAIN\\CNAMES");
    put(file, download(15), "E:\\D15");
    file_write(cnf(), file);
    auto run = start();
    pass_banner(*run);

    // Page 1 has 19 fields, the five general settings on rows 4 to 8 and 14 downloads, so the
    // nineteenth Enter leaves the last of them and brings page 2.
    run->send(std::string(19, '\r'));
    ASSERT_TRUE(page_waits(*run, "15", 14, 15)) << run->screen_text();
    EXPECT_EQ(run->cursor_row(), 14);
    EXPECT_EQ(run->cursor_col(), 15);
    EXPECT_EQ(run->text(14, 15, 6), "E:\\D15");
    // These are the rows of the three settings filled in above; rows 5 and 6 were left blank.
    for (int row : {4, 7, 8}) EXPECT_EQ(run->cell(row, 22).fg, fg_of(6)) << row;
    EXPECT_EQ(run->text(4, 22, 9), "Night Owl");

    run->send_key(KC_PGDN);
    ASSERT_TRUE(page_waits(*run, "29", 14, 15)) << run->screen_text();
    EXPECT_EQ(run->text(8, 22, 14), "C:\\MAIN\\CNAMES");
    EXPECT_EQ(run->cell(8, 22).fg, fg_of(6));

    // PgDn on the third page comes round to page 1.
    run->send_key(KC_PGDN);
    ASSERT_TRUE(page_waits(*run, " 1", 4, 22)) << run->screen_text();
    EXPECT_EQ(run->cell(4, 22).fg, fg_of(14)) << "an editable field again";

    run->send_key(27);
    close_and_expect(*run, file);
}

// Ctrl-End as xterm sends it clears the old tail of the board name.
TEST_F(EditorE2E, CtrlEndClearsTheRestOfTheBoardName) {
    std::string file = blank_record();
    put(file, BOARD, "The Night Owl BBS");
    file_write(cnf(), file);
    auto run = start();
    pass_banner(*run);
    // Typing overwrites, so "Owl" replaces "The" and leaves " Night Owl BBS" behind it; Ctrl-End
    // then clears from the cursor on. The cursor stands at 22 + 3 = 25.
    run->send("Owl\x1b[1;5F");
    ASSERT_TRUE(run->wait_for([&] { return run->text(4, 22, 30) == "Owl" + std::string(27, ' '); }, WAIT_MS))
        << run->screen_text();
    EXPECT_EQ(run->cursor_col(), 25) << "the cursor stays after the text";
    EXPECT_EQ(run->bells(), 0);
    run->send_key(27);
    std::string expected = blank_record();
    put(expected, BOARD, "Owl");
    close_and_expect(*run, expected);
}

TEST_F(EditorE2E, EscOnPageTwoSavesPageOneAndEndsWithoutPageThree) {
    file_write(cnf(), blank_record());
    auto run = start();
    pass_banner(*run);
    run->send("Q");
    run->send_key(KC_PGDN);
    ASSERT_TRUE(page_waits(*run, "15", 14, 15)) << run->screen_text();
    EXPECT_EQ(run->cell(4, 22).glyph, "Q");
    EXPECT_EQ(run->cell(4, 22).fg, fg_of(6));
    // No Enter follows, so the test also shows that Esc takes in the field being typed: the file
    // must hold "Z" for download 15.
    run->send("z");
    run->send_key(27);
    ASSERT_TRUE(run->wait_for_text("Press Any Key", WAIT_MS, PROMPT_ROW)) << run->screen_text();
    EXPECT_EQ(run->text(14, 11, 2), " 1") << "page 1 stands on top at the end";
    std::string expected = blank_record();
    put(expected, BOARD, "Q");
    put(expected, download(15), "Z");
    close_and_expect(*run, expected);
}

TEST_F(EditorE2E, ReadOnlyFileIsRefusedOnStandardErrorAndLeftUntouched) {
    std::string file = blank_record();
    put(file, BOARD, "Being updated");
    file_write(cnf(), file);
    // The refusal depends on the mode bits, which do not bind root, so the test needs an ordinary
    // user. The mode is set before the first stat, so the two can be compared.
    chmod(cnf().c_str(), 0444);
    struct stat before {};
    stat(cnf().c_str(), &before);

    auto run = start();
    ASSERT_TRUE(banner_waits(*run)) << run->screen_text();
    run->send("x");
    ASSERT_TRUE(run->wait_exit(WAIT_MS));
    EXPECT_EQ(run->exit_code(), 3);
    EXPECT_EQ(run->stderr_text(),
              "QUORIN.CNF Is Currently Being Updated, Try Again!: Permission denied\n"
              "\nAbnormal program termination\n");
    EXPECT_EQ(file_bytes(cnf()), file);
    struct stat after {};
    stat(cnf().c_str(), &after);
    // st_mtime counts whole seconds. A rewrite within the same second would escape it, but not the
    // comparison of the bytes above if it changed any.
    EXPECT_EQ(after.st_mtime, before.st_mtime);
    EXPECT_EQ(after.st_mode, before.st_mode);
    EXPECT_TRUE(run->modes_restored());
    EXPECT_FALSE(run->alt_screen());
}

TEST_F(EditorE2E, AnArgumentSelectsTheMonochromeSet) {
    for (const char* argument : {"mono", "--mono"}) {
        SCOPED_TRACE(argument);
        file_write(cnf(), blank_record());
        auto run = start({argument});
        ASSERT_TRUE(banner_waits(*run)) << run->screen_text();
        // Columns 18 to 65 are the six letters' places, 8 columns each. Where the colour set gives
        // them attributes 10 to 15, here each block must be 15.
        for (int col = 18; col < 66; ++col)
            for (int row = 4; row <= 10; ++row)
                if (run->cell(row, col).glyph == BLOCK) {
                    EXPECT_EQ(run->cell(row, col).fg, fg_of(15)) << row << "," << col;
                }
        run->send("x");
        ASSERT_TRUE(run->wait_for_text(FIRST_PROMPT, WAIT_MS, PROMPT_ROW)) << run->screen_text();
        EXPECT_EQ(run->cell(0, 0).fg, fg_of(15));    // boxes
        EXPECT_EQ(run->cell(24, 79).fg, fg_of(15));
        EXPECT_EQ(run->cell(1, 16).fg, fg_of(15));   // title
        EXPECT_EQ(run->cell(23, 45).fg, fg_of(15));  // status: key name
        EXPECT_EQ(run->cell(23, 50).fg, fg_of(15));  // status: hint
        EXPECT_EQ(run->cell(1, 3).fg, fg_of(7));     // date
        EXPECT_EQ(run->cell(1, 69).fg, fg_of(7));    // clock
        EXPECT_EQ(run->cell(4, 4).fg, fg_of(7));     // label
        run->send_key(27);
        close_and_expect(*run, blank_record());
    }
}

// The count of changed settings is written once the shell has its screen back, so it stays.
TEST_F(EditorE2E, AfterASaveTheShellShowsHowManySettingsChanged) {
    file_write(cnf(), blank_record());
    auto run = start();
    pass_banner(*run);
    run->send("Owl\rc:\\x\r");
    ASSERT_TRUE(run->wait_for_text("Enter Your Xtract Directory Listing", WAIT_MS, PROMPT_ROW)) << run->screen_text();
    run->send_key(27);
    std::string expected = blank_record();
    put(expected, BOARD, "Owl");
    put(expected, XTRACT_DIR, "C:\\X");
    close_and_expect(*run, expected);
    const std::string& output = run->output();
    // The last switch away from the alternate screen is the one that gives the shell its screen
    // back. The message is searched for from there, then from the start of the output: the same
    // position both times means that it was not written earlier.
    const std::size_t left = output.rfind("\x1b[?1049l");
    ASSERT_NE(left, std::string::npos) << "the alternate screen was left";
    const std::size_t said = output.find("QUORIN.CNF saved: 2 settings changed.\r\n", left);
    ASSERT_NE(said, std::string::npos) << "said after the alternate screen was left";
    EXPECT_EQ(output.find("QUORIN.CNF saved:"), said) << "and only then";
}

TEST_F(EditorE2E, ATypedCharacterCostsASmallTerminalUpdateNotARedraw) {
    file_write(cnf(), blank_record());
    auto run = start();
    pass_banner(*run);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        // Takes in output still on its way, so that it is not counted as the cost of the next
        // character.
        run->pump(50);
        std::size_t before = run->output().size();
        run->send(std::string(1, char('a' + i)));
        ASSERT_TRUE(run->wait_for([&] { return run->cursor_col() == 23 + i; }, WAIT_MS));
        // The character, perhaps its colour, perhaps a clock tick that fell in between: tens
        // of bytes at most, where a redraw of the page costs thousands.
        EXPECT_LT(run->output().size() - before, 64u);
    }
    run->send_key(27);
    std::string expected = blank_record();
    put(expected, BOARD, "abc");
    close_and_expect(*run, expected);
}

// HH:MM:SS of the local time `offset` seconds from now. Read from the precise clock, as the
// editor reads it: time() may still give the second before for a few milliseconds after the
// editor's clock, which turns on the second, shows the new one.
std::string local_clock(int offset) {
    // The offset is added to a time_t, which counts seconds here. The result is in the test's own
    // time zone, so it matches the screen only if the editor runs in the same one.
    std::time_t t = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now()) + offset;
    std::tm parts{};
    localtime_r(&t, &parts);
    char text[16];
    std::strftime(text, sizeof text, "%H:%M:%S", &parts);
    return text;
}

TEST_F(EditorE2E, ClockShowsTheTimeAndMovesWhileAFieldWaitsWithTheCursorInTheField) {
    file_write(cnf(), blank_record());
    auto run = start();
    pass_banner(*run);
    run->send("ab");
    ASSERT_TRUE(run->wait_for([&] { return run->cursor_col() == 24; }, WAIT_MS)) << run->screen_text();

    std::string first = run->text(1, 69, 8);
    // The screen may lag behind the clock: a reading of 12:00:01 still passes when it is compared
    // at 12:00:03. A time ahead of the clock is not accepted.
    bool near_now = first == local_clock(0) || first == local_clock(-1) || first == local_clock(-2);
    EXPECT_TRUE(near_now) << first << " vs " << local_clock(0);
    ASSERT_TRUE(run->wait_for([&] { return run->text(1, 69, 8) != first; }, 3000))
        << "the clock must move";
    // The two letters moved the cursor to column 24 beforehand, so finding it there after a tick
    // shows that drawing the clock puts it back.
    EXPECT_EQ(run->cursor_row(), 4);
    EXPECT_EQ(run->cursor_col(), 24);
    EXPECT_TRUE(run->cursor_shown());

    run->send_key(27);
    std::string expected = blank_record();
    put(expected, BOARD, "ab");
    close_and_expect(*run, expected);
}

TEST_F(EditorE2E, InsertModeSwitchedOnWithInsStaysOnInTheNextField) {
    std::string file = blank_record();
    put(file, BOARD, "World");
    put(file, XTRACT_DIR, "XTRACT");
    file_write(cnf(), file);
    auto run = start();
    pass_banner(*run);
    // Ins is pressed once, in the first field only. Without insert mode the board name would
    // become "Hi ld", and had it ended with that field, the path would become "C:\ACT".
    run->send_key(KC_INS);
    run->send("Hi \rc:\\");
    ASSERT_TRUE(run->wait_for([&] { return run->text(5, 22, 9) == "C:\\XTRACT"; }, WAIT_MS))
        << run->screen_text();
    EXPECT_EQ(run->text(4, 22, 8), "Hi World");
    run->send_key(27);
    std::string expected = blank_record();
    put(expected, BOARD, "Hi World");
    put(expected, XTRACT_DIR, "C:\\XTRACT");
    close_and_expect(*run, expected);
}

}  // namespace
}  // namespace quorin::test
