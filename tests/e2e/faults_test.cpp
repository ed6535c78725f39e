// SPDX-License-Identifier: MIT
// The editor (build/quorincfg in a pseudo-terminal) under faults from outside: a signal while a
// field is edited, a directory or a pipe in the file's place, and damaged files whose bytes
// would drive the terminal if they reached it raw.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <quorin/console/terminal/key_decoder.h>
#include "e2e/editor_e2e.h"
#include "e2e/record_bytes.h"
#include "support/pty_harness.h"
#include "support/temp_dir.h"

namespace quorin::test {
namespace {

// Checks that every ESC the program wrote begins one of the sequences its renderer uses:
// a control sequence "ESC [" with digits, ';' or '?' and a final letter, "ESC 7" / "ESC 8"
// (cursor save and restore), or "ESC ( B" (the ordinary character set, put back on leaving),
// or the presenter's question whether the terminal knows synchronized output. Any other ESC,
// or a BEL, could only have come from elsewhere.
testing::AssertionResult only_renderer_sequences(const std::string& out) {
    const std::string sync_question = KEY_SYNC_OUTPUT_REQUEST;
    for (std::size_t i = 0; i < out.size(); ++i) {
        if (out[i] == '\a') return testing::AssertionFailure() << "BEL at byte " << i;
        if (out[i] != '\x1b') continue;
        if (i + 1 < out.size() && (out[i + 1] == '7' || out[i + 1] == '8')) continue;
        if (out.compare(i, sync_question.size(), sync_question) == 0) {
            i += sync_question.size() - 1;
            continue;
        }
        if (out.compare(i, 3, "\x1b(B") == 0) {
            i += 2;
            continue;
        }
        std::size_t k = i + 1;
        if (k >= out.size() || out[k] != '[')
            return testing::AssertionFailure() << "ESC not followed by '[' at byte " << i << ": "
                                               << testing::PrintToString(out.substr(i, 12));
        ++k;
        while (k < out.size() && (std::isdigit(static_cast<unsigned char>(out[k])) || out[k] == ';' || out[k] == '?')) ++k;
        if (k >= out.size() || !std::isalpha(static_cast<unsigned char>(out[k])))
            return testing::AssertionFailure() << "unfinished or odd sequence at byte " << i << ": "
                                               << testing::PrintToString(out.substr(i, 12));
        i = k;
    }
    return testing::AssertionSuccess();
}

// Whether every byte from 80h is part of a well-formed UTF-8 sequence, so that no raw C1
// control (80h-9Fh) reaches the terminal.
bool valid_utf8(const std::string& out) {
    for (std::size_t i = 0; i < out.size();) {
        auto b = static_cast<unsigned char>(out[i]);
        std::size_t extra = b < 0x80 ? 0 : (b & 0xE0) == 0xC0 ? 1 : (b & 0xF0) == 0xE0 ? 2 : (b & 0xF8) == 0xF0 ? 3 : 9;
        if (extra == 9 || (extra == 1 && b < 0xC2) || i + extra >= out.size() + (extra ? 0 : 1)) return false;
        for (std::size_t k = 1; k <= extra; ++k)
            if ((static_cast<unsigned char>(out[i + k]) & 0xC0) != 0x80) return false;
        i += extra + 1;
    }
    return true;
}

// Whether the cursor was shown again after it was last hidden, and the alternate screen left
// after it was last entered. (The emulator's own cursor flag is not asked: it takes the cursor
// state back from the last cursor save on leaving the alternate screen, where a terminal keeps
// a save of its own for each screen.)
bool cursor_shown_at_end(const std::string& out) {
    std::size_t hidden = out.rfind("\x1b[?25l"), shown = out.rfind("\x1b[?25h");
    std::size_t entered = out.rfind("\x1b[?1049h"), left = out.rfind("\x1b[?1049l");
    return shown != std::string::npos && (hidden == std::string::npos || shown > hidden) &&
           left != std::string::npos && left > entered;
}

class EditorFaults : public ::testing::Test {
protected:
    std::string cnf() const { return dir.file("QUORIN.CNF"); }

    std::unique_ptr<PtyProgram> start() { return start_editor(editor_options(dir.path())); }

    // The program ended by itself with `status`, the shell has its terminal back and the
    // cursor was shown again last.
    static void expect_ended_with(PtyProgram& run, int status) {
        quorin::test::expect_ended_with(run, status);
        EXPECT_TRUE(cursor_shown_at_end(run.output()));
    }

    TempDir dir;
};

// Signals from outside while a field is edited: a termination, a hang-up and the interrupt
// (Ctrl-C is a key in raw mode, so only kill sends it) each end the editor without saving.
TEST_F(EditorFaults, SignalsWhileAFieldIsEditedEndWithoutSavingAndGiveTheTerminalBack) {
    for (int signal_number : {SIGTERM, SIGHUP, SIGINT}) {
        SCOPED_TRACE(signal_number);
        std::string file = blank_record();
        put(file, BOARD, "Untouched");
        file_write(cnf(), file);
        auto run = start();
        pass_banner_to_first_prompt(*run);
        run->send("abc");
        ASSERT_TRUE(run->wait_for([&] { return run->cursor_col() == 25; }, WAIT_MS)) << run->screen_text();
        EXPECT_EQ(run->text(4, 22, 3), "abc");
        run->kill_with(signal_number);
        ASSERT_TRUE(run->wait_exit(WAIT_MS));
        EXPECT_EQ(run->term_signal(), signal_number) << "ended by the signal's own action, as the shell expects";
        EXPECT_EQ(file_bytes(cnf()), file);
        EXPECT_TRUE(run->modes_restored());
        EXPECT_FALSE(run->alt_screen());
        EXPECT_EQ(run->mouse_mode(), 0);
        EXPECT_TRUE(cursor_shown_at_end(run->output()));
        EXPECT_EQ(run->stderr_text(), "");
    }
}

// A name that cannot be loaded as a file: a directory, and a pipe, whose reading would hang a
// program that waited on it. Neither is edited or written to. Without write bits either is
// still no file that another program is updating: waiting would not help.
TEST_F(EditorFaults, ANameThatIsNoRegularFileEndsWithStatusTwoAndNothingWritten) {
    struct Case {
        const char* name;
        mode_t mode;
        std::string reason;
    };
    const Case cases[] = {
        {"directory", 0755, "QUORIN.CNF: cannot open: Is a directory\n"},
        {"pipe", 0644, "QUORIN.CNF: cannot open: it is not a regular file\n"},
        {"directory without write bits", 0555, "QUORIN.CNF: cannot open: Is a directory\n"},
        {"pipe without write bits", 0444, "QUORIN.CNF: cannot open: it is not a regular file\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bool directory = c.name[0] == 'd';
        std::filesystem::remove(cnf());
        if (directory)
            ASSERT_TRUE(std::filesystem::create_directory(cnf()));
        else
            ASSERT_EQ(mkfifo(cnf().c_str(), 0644), 0);
        ASSERT_EQ(chmod(cnf().c_str(), c.mode), 0);
        auto run = start();
        ASSERT_TRUE(run->wait_for_text(BANNER_TEXT, WAIT_MS)) << run->screen_text();
        run->send("x");
        expect_ended_with(*run, 2);
        EXPECT_EQ(run->stderr_text(), c.reason);
        EXPECT_EQ(run->output().find(FIRST_PROMPT), std::string::npos) << "no page is shown";
        if (directory) {
            EXPECT_TRUE(std::filesystem::is_directory(cnf()));
            EXPECT_TRUE(std::filesystem::is_empty(cnf()));
        } else {
            EXPECT_TRUE(std::filesystem::is_fifo(cnf()));
        }
    }
}

// Fields holding terminal controls: an operating-system command that would retitle the window
// and ring the bell, clear-screen and reset sequences, colour changes, raw C1 controls and the
// control characters that move the cursor. Each byte shows as its code page 437 glyph in its
// own cell, on the page that edits it and on the next page that only shows it, and the
// terminal never receives one of them raw. The file is saved back exactly as it was.
TEST_F(EditorFaults, ControlBytesInFieldsShowAsGlyphsAndNeverReachTheTerminal) {
    std::string file = blank_record();
    put(file, BOARD, "\x1b]0;pwned\a\x1b[2J\x1b" "c\x9b" "1m");
    put(file, XTRACT_DIR, "\b\n\r\x7f\x01\x1f\x90\x9d");
    put(file, DOWNLOAD_1, "\x1b[31mRED\x1b[0m\x1bP");
    file_write(cnf(), file);
    auto run = start();
    pass_banner_to_first_prompt(*run);

    const std::string esc = "\u2190";
    const std::string board = esc + "]0;pwned\u2022" + esc + "[2J" + esc + "c\u00a21m";
    const std::string xtract = "\u25d8\u25d9\u266a\u2302\u263a\u25bc\u00c9\u00a5";
    const std::string directory = esc + "[31mRED" + esc + "[0m" + esc + "P";
    EXPECT_EQ(run->text(4, 22, 19), board);
    EXPECT_EQ(run->cell(4, 52).glyph, "]") << "the frame is where it belongs";
    EXPECT_EQ(run->text(5, 22, 8), xtract);
    EXPECT_EQ(run->cell(5, 42).glyph, "]");
    EXPECT_EQ(run->text(14, 15, 14), directory);

    run->send_key(KC_PGDN);
    ASSERT_TRUE(run->wait_for([&] { return run->text(14, 11, 2) == "15"; }, WAIT_MS)) << run->screen_text();
    ASSERT_TRUE(run->wait_for([&] { return run->text(4, 22, 19) == board; }, WAIT_MS)) << run->screen_text();
    EXPECT_EQ(run->text(5, 22, 8), xtract);

    run->send_key(27);
    ASSERT_TRUE(run->wait_for_text(CLOSING_TEXT, WAIT_MS, PROMPT_ROW)) << run->screen_text();
    run->send("q");
    expect_ended_with(*run, 0);
    EXPECT_EQ(file_bytes(cnf()), file);
    EXPECT_EQ(run->bells(), 0);
    EXPECT_TRUE(only_renderer_sequences(run->output()));
    EXPECT_TRUE(valid_utf8(run->output()));
    EXPECT_EQ(run->output().find("pwned\a"), std::string::npos);
}

// Fields without a NUL anywhere in their width (the board name, and everything from the CNAMES
// path to the end of the record) show no more than their width, and typing into them changes
// only the typed bytes; the bytes after the record survive.
TEST_F(EditorFaults, FieldsWithoutNulShowCutAndSaveOnlyWhatWasTyped) {
    std::string file = blank_record();
    file.replace(BOARD, 31, std::string(31, 'A'));
    file.replace(CNAMES, 1028 - CNAMES, std::string(1028 - CNAMES, 'z'));
    file += std::string(40, '#');
    file_write(cnf(), file);
    auto run = start();
    pass_banner_to_first_prompt(*run);
    EXPECT_EQ(run->text(4, 21, 32), "[" + std::string(30, 'A') + "]");
    EXPECT_EQ(run->text(8, 21, 22), "[" + std::string(20, 'z') + "]");

    run->send("b\r\r\r\rq");
    ASSERT_TRUE(run->wait_for([&] { return run->cell(8, 22).glyph == "Q"; }, WAIT_MS)) << run->screen_text();
    EXPECT_EQ(run->cell(8, 42).glyph, "]");
    run->send_key(27);
    ASSERT_TRUE(run->wait_for_text(CLOSING_TEXT, WAIT_MS, PROMPT_ROW)) << run->screen_text();
    run->send("q");
    expect_ended_with(*run, 0);
    std::string expected = file;
    expected[BOARD] = 'b';
    expected[CNAMES] = 'Q';
    EXPECT_EQ(file_bytes(cnf()), expected);
}

}  // namespace
}  // namespace quorin::test
