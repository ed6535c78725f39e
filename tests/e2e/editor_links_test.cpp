// SPDX-License-Identifier: MIT
// The editor over the links and terminals operators use: keys that arrive in pieces, pastes,
// terminals the server does not know, locales without UTF-8, and what a flush costs the line.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>

#include <quorin/console/terminal/key_decoder.h>
#include <quorin/console/terminal/renderer.h>
#include "e2e/editor_e2e.h"
#include "e2e/record_bytes.h"
#include "support/pty_harness.h"
#include "support/temp_dir.h"

namespace quorin::test {
namespace {

constexpr int BOARD_ROW = 4, XTRACT_ROW = 5, FIELD_COL = 22;

class EditorLinks : public ::testing::Test {
protected:
    std::string cnf() const { return dir.file("QUORIN.CNF"); }

    std::unique_ptr<PtyProgram> start(PtyProgram::Options options = {}) {
        return start_editor(editor_options(dir.path(), std::move(options)));
    }

    // Waits for the banner, presses a key and waits for the cursor in page 1's first field.
    void pass_banner(PtyProgram& run) {
        ASSERT_TRUE(run.wait_for_text(BANNER_TEXT, WAIT_MS)) << run.screen_text();
        run.send("x");
        ASSERT_TRUE(run.wait_for([&] {
            return run.row_text(PROMPT_ROW).find(FIRST_PROMPT) != std::string::npos &&
                   run.cursor_row() == BOARD_ROW && run.cursor_col() == FIELD_COL;
        }, WAIT_MS)) << run.screen_text();
    }

    // Esc saves; the closing line and a key end the editor cleanly with `expected` in the file.
    void save_and_expect(PtyProgram& run, const std::string& expected) {
        run.send_key(27);
        close_and_expect(run, cnf(), expected);
    }

    TempDir dir;
};

// 600 bytes of keys typed ahead, all at once. The first 512 fill the board name, beep four
// times and end in the Esc of a Right arrow, the rest of which follows at once. The arrow moves the cursor, nothing of it lands in the
// field, and nothing saves and ends, however the bytes were cut into reads.
TEST_F(EditorLinks, KeyCutAtTheReadBoundaryWhileTheProgramIsBusyIsStillOneKey) {
    file_write(cnf(), blank_record());
    auto run = start();
    pass_banner(*run);
    const std::string name = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123";
    std::string burst = name + "!!!!";  // the field is full: each of these beeps
    for (int arrow = 0; arrow < 160; ++arrow) burst += arrow % 2 == 0 ? "\x1b[D" : "\x1b[C";
    burst += "\x1b[2~\x1b[2~";  // insert mode on and off again
    for (int arrow = 0; arrow < 26; ++arrow) burst += "\x1b[D";
    ASSERT_EQ(burst.size(), 600u);
    ASSERT_EQ(burst[511], '\x1b');
    ASSERT_EQ(burst.substr(512, 2), "[C");

    run->send(burst);
    ASSERT_TRUE(run->wait_for([&] {
        return run->cursor_row() == BOARD_ROW && run->cursor_col() == FIELD_COL + 29 - 26;
    }, WAIT_MS)) << run->screen_text();
    run->pump(100);
    EXPECT_EQ(run->text(BOARD_ROW, FIELD_COL, 30), name);
    EXPECT_EQ(run->screen_text().find(CLOSING_TEXT), std::string::npos);
    std::string expected = blank_record();
    put(expected, BOARD, name);
    save_and_expect(*run, expected);
}

// A path pasted with a line end and an Esc in it: only its printable characters are typed,
// into the field the cursor is in; neither moves to the next field nor ends the editing.
TEST_F(EditorLinks, PasteIsTypedAsItsPrintableCharactersOnly) {
    file_write(cnf(), blank_record());
    auto run = start();
    pass_banner(*run);
    run->send("\r");
    ASSERT_TRUE(run->wait_for_text("Enter The Name Of Your XTRACT Directory", WAIT_MS, PROMPT_ROW)) << run->screen_text();
    run->send("\x1b[200~e:\\one\r\n\x1b" "e:\\two\t\x1b[201~");
    ASSERT_TRUE(run->wait_for_text("E:\\ONEE:\\TWO", WAIT_MS, XTRACT_ROW)) << run->screen_text();
    EXPECT_EQ(run->cursor_row(), XTRACT_ROW);
    EXPECT_EQ(run->cursor_col(), FIELD_COL + 12);
    EXPECT_NE(run->row_text(23).find("Enter The Name Of Your XTRACT Directory"), std::string::npos);
    // Keys typed after the paste act as keys again.
    run->send("\r");
    ASSERT_TRUE(run->wait_for([&] { return run->cursor_row() == XTRACT_ROW + 1; }, WAIT_MS)) << run->screen_text();
    std::string expected = blank_record();
    put(expected, XTRACT_DIR, "E:\\ONEE:\\TWO");
    save_and_expect(*run, expected);
}

// Text of `count` bytes cycling through the letters.
std::string letters(std::size_t count) {
    std::string text(count, ' ');
    for (std::size_t i = 0; i < count; ++i) text[i] = char('a' + i % 26);
    return text;
}

// A paste far longer than the board name: the first 30 characters fill it, each of the rest is
// refused with a beep that holds nothing up, and the Esc typed after it saves at once.
TEST_F(EditorLinks, PasteLongerThanTheFieldIsTakenAtOnceAndEscActsAfterIt) {
    file_write(cnf(), blank_record());
    auto run = start();
    pass_banner(*run);
    const std::string pasted = letters(1000);
    run->send("\x1b[200~" + pasted + "\x1b[201~");
    std::string expected = blank_record();
    put(expected, BOARD, pasted.substr(0, 30));
    save_and_expect(*run, expected);
}

// Alt-] sends what begins a terminal's string (ESC ]): it is an Alt key of no code, and the
// keys typed after it land at once, in place of being swallowed with the answer the editor
// asked for after its last large frame.
TEST_F(EditorLinks, AltRightBracketIsAKeyAndTheKeysAfterItLand) {
    file_write(cnf(), blank_record());
    auto run = start();
    pass_banner(*run);
    run->send("\x1b]");
    run->pump(100);
    run->send("abc");
    ASSERT_TRUE(run->wait_for_text("[abc ", WAIT_MS, BOARD_ROW)) << run->screen_text();
    std::string expected = blank_record();
    put(expected, BOARD, "abc");
    save_and_expect(*run, expected);
}

// Ctrl-C ends the editor without saving as soon as it is read, the keys before it thrown
// away: behind a paste of 1 MiB, and behind 2 MB of random bytes (no Esc, Ctrl-C, Ctrl-Z or
// Ctrl-L among them) that a busy editor has not yet worked through.
TEST_F(EditorLinks, CtrlCEndsTheEditorAtOnceBehindALargePasteOrAFlood) {
    std::mt19937 random(5);
    std::string noise;
    while (noise.size() < 2000000) {
        auto byte = char(random() % 256);
        if (byte != 0x1B && byte != 0x03 && byte != 0x1A && byte != 0x0C) noise += byte;
    }
    const std::string floods[] = {"\x1b[200~" + letters(1 << 20) + "\x1b[201~", noise};
    for (const std::string& flood : floods) {
        SCOPED_TRACE(flood.size());
        file_write(cnf(), blank_record());
        auto run = start();
        pass_banner(*run);
        ASSERT_TRUE(run->send_within(flood, 4 * WAIT_MS)) << "the editor stopped reading";
        run->send("\x03");
        expect_ended_with(*run, 130);
        EXPECT_EQ(file_bytes(cnf()), blank_record());
    }
}

// Pastes are bracketed while the editor runs, and no longer once it has ended.
TEST_F(EditorLinks, BracketedPasteIsOnWhileRunningAndOffAfter) {
    auto run = start();
    pass_banner(*run);
    EXPECT_NE(run->output().find("\x1b[?2004h"), std::string::npos);
    save_and_expect(*run, blank_record());
    EXPECT_GT(run->output().rfind("\x1b[?2004l"), run->output().rfind("\x1b[?2004h"));
}

// On a terminal that says it knows synchronized output, a page change comes in it, so that a
// slow line never shows it half drawn; a typed character, a few bytes, never does.
TEST_F(EditorLinks, SynchronizedOutputAroundAPageChangeNeverAroundAKeystroke) {
    PtyProgram::Options options;
    options.synchronized_output = true;
    auto run = start(options);
    pass_banner(*run);
    run->pump(200);
    std::size_t before = run->output().size();
    run->send("q");
    ASSERT_TRUE(run->wait_for([&] { return run->cursor_col() == FIELD_COL + 1; }, WAIT_MS)) << run->screen_text();
    run->pump(100);
    std::string typed = run->output().substr(before);
    EXPECT_EQ(typed.find("\x1b[?2026"), std::string::npos) << testing::PrintToString(typed);

    before = run->output().size();
    run->send_key(KC_PGDN);
    ASSERT_TRUE(run->wait_for([&] { return run->text(14, 11, 2) == "15" && run->cursor_row() == 14; }, WAIT_MS))
        << run->screen_text();
    run->pump(100);
    std::string page = run->output().substr(before);
    std::size_t begin = page.find(RENDER_SYNC_BEGIN), end = page.rfind(RENDER_SYNC_END);
    ASSERT_NE(begin, std::string::npos) << testing::PrintToString(page);
    ASSERT_NE(end, std::string::npos);
    EXPECT_LT(begin, end);
    EXPECT_EQ(page.find("Enter A Download Directory Path"), page.find("Enter A Download Directory Path", begin))
        << "the page's prompt is inside a synchronized update";
    // Every begin has its end before the next begin.
    for (std::size_t at = page.find(RENDER_SYNC_BEGIN); at != std::string::npos; at = page.find(RENDER_SYNC_BEGIN, at + 1)) {
        std::size_t closing = page.find(RENDER_SYNC_END, at), next = page.find(RENDER_SYNC_BEGIN, at + 1);
        ASSERT_NE(closing, std::string::npos);
        EXPECT_TRUE(next == std::string::npos || closing < next);
    }
    std::string expected = blank_record();
    put(expected, BOARD, "q");
    save_and_expect(*run, expected);
}

// On a line too slow to carry an effect's steps within their pauses (9600 bit/s, which a repaint
// through it shows the editor), a page change comes as its end alone: the prompt's "Enter"
// stays on the screen while page 2's prompt is written over the rest of page 1's. Each step sent
// would have cost the line a trip: the first blanked the prompt, which the last wrote again.
TEST_F(EditorLinks, OnASlowLineAPageChangeComesAsItsEndAlone) {
    auto run = start();
    pass_banner(*run);
    run->throttle(9600);
    run->send("\x0c");
    auto quiet = [&] { return PtyProgram::clock_us() - run->last_output_us() > 300000; };
    ASSERT_TRUE(run->wait_for(quiet, 4 * WAIT_MS)) << "the repaint did not end";
    constexpr int PROMPT_COL = 3;
    std::string blanked;
    const std::size_t before = run->output().size();
    run->send_key(KC_PGDN);
    ASSERT_TRUE(run->wait_for([&] {
        if (run->text(PROMPT_ROW, PROMPT_COL, 6) != "Enter ") blanked = run->row_text(PROMPT_ROW);
        return run->text(14, 11, 2) == "15" && run->cursor_row() == 14 &&
               run->row_text(PROMPT_ROW).find("Enter A Download Directory Path") != std::string::npos;
    }, 2 * WAIT_MS)) << run->screen_text();
    run->throttle(0);
    EXPECT_EQ(blanked, "") << "the prompt row on the way, from " << testing::PrintToString(run->output().substr(before));
    save_and_expect(*run, blank_record());
}

// A terminal that does not know synchronized output (libvterm answers the question so) is
// asked once as the editor starts and gets no bracket of it, not even around the largest frames.
TEST_F(EditorLinks, NoSynchronizedOutputWhereTheTerminalDoesNotKnowIt) {
    auto run = start();
    pass_banner(*run);
    run->send_key(KC_PGDN);
    ASSERT_TRUE(run->wait_for([&] { return run->text(14, 11, 2) == "15" && run->cursor_row() == 14; }, WAIT_MS))
        << run->screen_text();
    const std::string& output = run->output();
    const std::size_t asked = output.find(KEY_SYNC_OUTPUT_REQUEST);
    ASSERT_NE(asked, std::string::npos) << "the terminal is asked";
    EXPECT_EQ(output.find(KEY_SYNC_OUTPUT_REQUEST, asked + 1), std::string::npos) << "once";
    EXPECT_EQ(output.find(RENDER_SYNC_BEGIN), std::string::npos);
    EXPECT_EQ(output.find(RENDER_SYNC_END), std::string::npos);
    save_and_expect(*run, blank_record());
}

// A locale that is not UTF-8 (LANG=C, as an SSH login without a locale gets): not one byte
// above 127 reaches the terminal, yet page 1 shows its boxes as lines, exactly as in UTF-8.
TEST_F(EditorLinks, LocaleWithoutUtf8GetsAsciiAndLineDrawingOnly) {
    PtyProgram::Options options;
    options.locale.clear();
    options.unset_env = {"LC_ALL", "LC_CTYPE"};
    options.env = {{"LANG", "C"}};
    auto run = start(options);
    ASSERT_TRUE(run->wait_for_text(BANNER_TEXT, WAIT_MS)) << run->screen_text();
    // The banner's block letters, once its opening effect has brought them in.
    EXPECT_TRUE(run->wait_for([&] { return run->cell(4, 19).glyph == "#"; }, WAIT_MS)) << run->screen_text();
    run->send("x");
    ASSERT_TRUE(run->wait_for([&] {
        return run->cursor_row() == BOARD_ROW && run->cursor_col() == FIELD_COL;
    }, WAIT_MS)) << run->screen_text();
    std::ifstream golden(std::filesystem::path(__FILE__).parent_path() / "golden" / "page1.txt");
    std::string line;
    for (int row = 0; row < 25 && std::getline(golden, line); ++row) {
        if (row == 1) continue;  // the date and the clock
        EXPECT_EQ(run->row_text(row), line) << "row " << row;
    }
    std::size_t high = 0;
    for (unsigned char byte : run->output()) high += byte > 127;
    EXPECT_EQ(high, 0u) << "bytes above 127 in " << run->output().size();
    save_and_expect(*run, blank_record());
}

}  // namespace
}  // namespace quorin::test
