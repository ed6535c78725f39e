// SPDX-License-Identifier: MIT
// The editor on the terminals people have: sizes from 40 x 10 to far beyond 80 x 25, resized
// while editing, too small to use, suspended under a real shell, drawn over by another program.
// QUORIN.CNF is read back byte for byte.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "e2e/editor_e2e.h"
#include "e2e/record_bytes.h"
#include "support/pty_harness.h"
#include "support/terminal_of.h"
#include "support/temp_dir.h"

namespace quorin::test {
namespace {


// Whether the terminal shows `rows` rows of page 1 from screen row `first_row`, the first of
// them on terminal row `top` from column `left`; row `skip_row` of the screen (a field being
// typed in) is not compared.
bool shows_page1(const PtyProgram& run, int top, int left, int first_row, int rows, int skip_row = -1) {
    const std::vector<std::string>& golden = golden_page1();
    for (int row = first_row; row < first_row + rows; ++row) {
        if (row == skip_row) continue;
        std::string shown = run.text(top + row - first_row, left, SCREEN_COLS);
        std::string want = golden[std::size_t(row)];
        if (row == 1) {
            shown = masked_title(shown);
            want = masked_title(want);
        }
        if (shown != want) return false;
    }
    return true;
}

// An interactive shell with job control in the terminal, its prompt "shell$ " shown.
std::unique_ptr<PtyProgram> start_shell(const std::string& cwd, bool alternate_screen = true) {
    PtyProgram::Options options;
    options.alternate_screen = alternate_screen;
    // The shell's prompt and job messages go to its standard error: here the terminal too.
    options.program = "/bin/sh";
    options.args = {"-c", "exec sh -i 2>&1"};
    options.cwd = cwd;
    options.env = {{"PS1", "shell$ "}, {"ENV", ""}};
    auto shell = std::make_unique<PtyProgram>(options);
    EXPECT_TRUE(shell->wait_for_text("shell$ ", WAIT_MS)) << shell->screen_text();
    return shell;
}

// Whether the shell shows its prompt again after a job was stopped, on its own screen.
bool prompt_after_stop(PtyProgram& shell) {
    return shell.wait_for([&] {
        std::string screen = shell.screen_text();
        std::size_t stopped = screen.find("Stopped");
        return !shell.alt_screen() && stopped != std::string::npos &&
               screen.find("shell$ ", stopped) != std::string::npos;
    }, WAIT_MS);
}

// Whether a program the shell ran has given the terminal back, modes included: only then does
// what is typed reach the shell as a line (bytes that arrive in raw mode keep their raw form).
bool program_ended(PtyProgram& shell) {
    return shell.wait_for([&] { return !shell.alt_screen() && shell.modes_restored(); }, WAIT_MS);
}

// Writes to the terminal of process `pid` as another program would (`write`, `wall`): a
// broadcast message over whatever it shows, which leaves the terminal in its line-drawing set
// in both ways a terminal has (designated as G0, and shifted out to G1), reverse video on.
void write_over_terminal_of(pid_t pid) {
    int fd = open_terminal_of(pid);
    ASSERT_GE(fd, 0);
    std::string message = "\x1b[2J\x1b[10;5HBroadcast message from root: the system goes down at noon"
                          "\x1b(0\x1b)0\x0e\x1b[7m";
    ASSERT_EQ(write(fd, message.data(), message.size()), ssize_t(message.size()));
    close(fd);
}

// The record the editor saves from a blank file once the board name is `board`.
std::string board_record(const std::string& board) {
    std::string bytes = blank_record();
    put(bytes, BOARD, board);
    return bytes;
}

class EditorTerminals : public testing::Test {
protected:
    std::string cnf() const { return dir.file("QUORIN.CNF"); }

    PtyProgram::Options editor(int rows, int cols) const {
        PtyProgram::Options options;
        options.rows = rows;
        options.cols = cols;
        return editor_options(dir.path(), std::move(options));
    }

    std::unique_ptr<PtyProgram> start(int rows, int cols) { return start_editor(editor(rows, cols)); }

    // Waits for the banner's notice, ends the banner with a key and waits until the cursor stands at the
    // start of the board name's field, on terminal cell (row, col) (-1, -1: wherever the view has it).
    void pass_banner(PtyProgram& run, int row = -1, int col = -1) {
        ASSERT_TRUE(run.wait_for_text(BANNER_TEXT, WAIT_MS)) << run.screen_text();
        run.send("x");
        ASSERT_TRUE(field_waits(run, row, col)) << run.screen_text();
    }

    // Waits until the cursor shows at (row, col) (-1, -1: anywhere), just after a field's
    // opening bracket.
    static bool field_waits(PtyProgram& run, int row, int col) {
        return run.wait_for([&] {
            bool there = row < 0 || (run.cursor_row() == row && run.cursor_col() == col);
            return run.cursor_shown() && there && run.text(run.cursor_row(), run.cursor_col() - 1, 1) == "[";
        }, WAIT_MS);
    }

    // Presses Esc, waits for the closing line, answers it and expects a clean end with the file
    // holding `expected`.
    void save_and_expect(PtyProgram& run, const std::string& expected) {
        run.send("\x1b");
        ASSERT_TRUE(run.wait_for_text("Press Any Key To Exit", WAIT_MS)) << run.screen_text();
        run.send("q");
        ASSERT_TRUE(run.wait_exit(WAIT_MS));
        EXPECT_EQ(run.exit_code(), 0) << run.stderr_text();
        EXPECT_TRUE(run.modes_restored());
        EXPECT_FALSE(run.alt_screen());
        EXPECT_EQ(file_bytes(cnf()), expected);
    }

    TempDir dir;
};

// 80 x 24 (most terminal emulators, a VT100) and 80 x 23 (tmux's status line inside 80 x 24):
// page 1 from its top, with only the bottom border out of view at 80 x 24 (at 80 x 23 the
// prompt line too, until the cursor goes there). Typing lands in the field in view.
TEST_F(EditorTerminals, EightyColumnsWithFewerThanTwentyFiveRowsShowPageOne) {
    ASSERT_EQ(golden_page1().size(), 25u);
    struct {
        int rows, first_row;  // the terminal's rows, the screen's row on its top row
    } sizes[] = {{24, 0}, {23, 0}};
    for (const auto& size : sizes) {
        SCOPED_TRACE(testing::Message() << "80 x " << size.rows);
        std::filesystem::remove(cnf());
        auto run = start(size.rows, 80);
        const int field_row = 4 - size.first_row;
        pass_banner(*run, field_row, 22);
        ASSERT_TRUE(run->wait_for([&] { return shows_page1(*run, 0, 0, size.first_row, size.rows); }, WAIT_MS))
            << run->screen_text();
        run->send("Night Owl BBS");
        ASSERT_TRUE(run->wait_for_text("[Night Owl BBS ", WAIT_MS, field_row)) << run->screen_text();
        EXPECT_EQ(run->cursor_col(), 35);
        save_and_expect(*run, board_record("Night Owl BBS"));
    }
}

// 60 x 20 through every field of page 1: whatever is typed shows in the field, ending at the
// cursor, which is always in view; the file gets it all. The right-hand directories are typed
// full, so that the view follows the cursor across as well as down.
TEST_F(EditorTerminals, SixtyByTwentyFollowsTheCursorThroughEveryFieldOfPageOne) {
    auto run = start(20, 60);
    pass_banner(*run);
    struct Field {
        std::size_t offset;
        std::string text;
    };
    std::vector<Field> fields = {{BOARD, "Board"}, {XTRACT_DIR, "C:\\X"}, {XTRACT_DIR + 21, "C:\\L"},
                                 {GEN_DIR, "C:\\G"}, {CNAMES, "C:\\N"}};
    for (int n = 1; n <= 7; ++n) fields.push_back({download(n), "D:\\" + std::to_string(n)});
    for (int n = 8; n <= 14; ++n) fields.push_back({download(n), "E:\\FILES\\AREA" + std::to_string(n) + "\\NEW"});
    std::string expected = blank_record();
    for (std::size_t i = 0; i < fields.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "field " << i + 1);
        const std::string& text = fields[i].text;
        const int length = int(text.size());
        if (i > 0) {
            // Enter, and the cursor in view at the start of the next field (the view follows the
            // cursor when the editor waits for a key, so the keys go one field at a time).
            int row = run->cursor_row(), col = run->cursor_col();
            run->send("\r");
            ASSERT_TRUE(run->wait_for([&] {
                return (run->cursor_row() != row || run->cursor_col() != col) && run->cursor_shown() &&
                       (run->cursor_col() == 0 || run->text(run->cursor_row(), run->cursor_col() - 1, 1) == "[");
            }, WAIT_MS)) << run->screen_text();
        }
        run->send(text);
        ASSERT_TRUE(run->wait_for([&] {
            int row = run->cursor_row(), col = run->cursor_col(), start = col - length;
            // The field's opening bracket shows unless the view had to follow the cursor across.
            return run->cursor_shown() && start >= 0 && run->text(row, start, length) == text &&
                   (start == 0 || run->text(row, start - 1, 1) == "[");
        }, WAIT_MS)) << run->screen_text();
        put(expected, fields[i].offset, text);
    }
    // The last field, directory 14, is the bottom one on the right; directory 13 is just above.
    EXPECT_EQ(run->text(run->cursor_row() - 1, run->cursor_col() - 19, 19), fields[fields.size() - 2].text)
        << run->screen_text();
    save_and_expect(*run, expected);
}

// 132 x 43: the whole screen in the middle, the surround blank in the terminal's own colours.
TEST_F(EditorTerminals, LargeTerminalShowsTheScreenCentred) {
    auto run = start(43, 132);
    pass_banner(*run, 9 + 4, 26 + 22);
    ASSERT_TRUE(run->wait_for([&] { return shows_page1(*run, 9, 26, 0, 25); }, WAIT_MS)) << run->screen_text();
    for (int row = 0; row < 43; ++row) {
        for (int col = 0; col < 132; ++col) {
            if (row >= 9 && row < 34 && col >= 26 && col < 106) continue;
            CellView cell = run->cell(row, col);
            ASSERT_EQ(cell.glyph, " ") << row << "," << col;
            ASSERT_EQ(cell.bg, -1) << row << "," << col;
        }
    }
    run->send("Wide");
    ASSERT_TRUE(run->wait_for_text("[Wide ", WAIT_MS, 13)) << run->screen_text();
    save_and_expect(*run, board_record("Wide"));
}

// Resized while a field is edited, smaller and larger in turn: each size shows the field with
// what was typed so far, and typing goes on where it was.
TEST_F(EditorTerminals, ResizedWhileEditingTheFieldStaysInViewAndKeepsItsText) {
    auto run = start(25, 80);
    pass_banner(*run, 4, 22);
    struct {
        int rows, cols;
        int field_row, field_col;  // where the board name's field starts on the terminal
        const char* typed;
    } steps[] = {
        {20, 60, 4, 22, "Night"},  {43, 132, 13, 48, " Owl"}, {10, 40, 4, 22, " BBS"},
        {24, 80, 4, 22, " of the"}, {25, 80, 4, 22, " North"},
    };
    std::string text;
    for (const auto& step : steps) {
        SCOPED_TRACE(testing::Message() << step.cols << " x " << step.rows);
        run->resize(step.rows, step.cols);
        text += step.typed;
        run->send(step.typed);
        ASSERT_TRUE(run->wait_for([&] {
            return run->cursor_row() == step.field_row && run->cursor_col() == step.field_col + int(text.size()) &&
                   run->text(step.field_row, step.field_col - 1, int(text.size()) + 1) == "[" + text;
        }, WAIT_MS)) << run->screen_text();
    }
    save_and_expect(*run, board_record(text));
}

// At 30 x 8 the terminal says what size is needed; what is typed at it (here what saved the
// board name before: ":wq", Enter, Esc) never reaches the editor.
TEST_F(EditorTerminals, KeysTypedAtATooSmallTerminalNeverReachTheFile) {
    const std::string original = board_record("Night Owl BBS");
    file_write(cnf(), original);
    auto run = start(25, 80);
    pass_banner(*run, 4, 22);
    run->resize(8, 30);
    ASSERT_TRUE(run->wait_for_text("At least 40 x 10 needed; the", WAIT_MS, 0)) << run->screen_text();
    EXPECT_EQ(run->row_text(1), "terminal is 30 x 8.           ");
    run->send(":wq\r\x1b");
    ASSERT_TRUE(run->wait_for([&] { return run->typed_taken(); }, WAIT_MS));
    run->pump(500);  // the lone Esc is decided while the terminal is still too small
    EXPECT_FALSE(run->exited());
    run->resize(25, 80);
    ASSERT_TRUE(field_waits(*run, 4, 22)) << run->screen_text();
    EXPECT_EQ(run->text(4, 21, 15), "[Night Owl BBS ");
    EXPECT_NE(run->row_text(PROMPT_ROW).find(FIRST_PROMPT), std::string::npos) << run->screen_text();
    EXPECT_EQ(file_bytes(cnf()), original);
    save_and_expect(*run, original);
}

// The presenter's own keys still work while the terminal is too small: Ctrl-L draws the message
// again, Ctrl-C leaves without saving.
TEST_F(EditorTerminals, AtATooSmallTerminalCtrlLAndCtrlCStillWork) {
    const std::string original = board_record("Night Owl BBS");
    file_write(cnf(), original);
    auto run = start(25, 80);
    pass_banner(*run, 4, 22);
    run->send("typed");
    ASSERT_TRUE(run->wait_for_text("[typed", WAIT_MS, 4)) << run->screen_text();
    run->resize(8, 30);
    ASSERT_TRUE(run->wait_for_text("At least 40 x 10 needed; the", WAIT_MS, 0)) << run->screen_text();
    write_over_terminal_of(run->pid());
    ASSERT_TRUE(run->wait_for([&] { return run->screen_text().find("needed") == std::string::npos; }, WAIT_MS));
    run->send("\x0c");
    ASSERT_TRUE(run->wait_for_text("At least 40 x 10 needed; the", WAIT_MS, 0)) << run->screen_text();
    EXPECT_EQ(run->row_text(1), "terminal is 30 x 8.           ");
    run->send("\x03");
    ASSERT_TRUE(run->wait_exit(WAIT_MS));
    EXPECT_EQ(run->exit_code(), 130);
    EXPECT_EQ(run->stderr_text(), "QUORIN.CNF was not changed.\n");
    EXPECT_TRUE(run->modes_restored());
    EXPECT_EQ(file_bytes(cnf()), original);
}

// A program before it (cut short while drawing lines) left the terminal in its line-drawing
// set: the editor's words still come out as letters.
TEST_F(EditorTerminals, StartsInTheOrdinaryCharacterSetWhateverTheTerminalWasLeftIn) {
    PtyProgram::Options options = editor(25, 80);
    options.args = {"-c", "printf '\\033(0\\033)0\\016'; exec \"$0\"", options.program};
    options.program = "/bin/sh";
    auto run = start_editor(options);
    pass_banner(*run, 4, 22);
    EXPECT_TRUE(shows_page1(*run, 0, 0, 0, 25, 4)) << run->screen_text();
}

// Ctrl-L draws everything again after another program wrote over the screen.
TEST_F(EditorTerminals, CtrlLRepaintsOverWhatAnotherProgramWrote) {
    auto run = start(25, 80);
    pass_banner(*run, 4, 22);
    run->send("ab");
    ASSERT_TRUE(run->wait_for_text("[ab ", WAIT_MS, 4));
    write_over_terminal_of(run->pid());
    ASSERT_TRUE(run->wait_for_text("Broadcast message", WAIT_MS, 9)) << run->screen_text();
    run->send("\x0c");
    ASSERT_TRUE(run->wait_for([&] { return shows_page1(*run, 0, 0, 0, 25, 4) && run->text(4, 21, 4) == "[ab "; },
                              WAIT_MS))
        << run->screen_text();
    EXPECT_EQ(run->cursor_row(), 4);
    EXPECT_EQ(run->cursor_col(), 24);
    run->send("c");
    ASSERT_TRUE(run->wait_for_text("[abc ", WAIT_MS, 4)) << run->screen_text();
    save_and_expect(*run, board_record("abc"));
}

// Ctrl-Z under an interactive shell with job control: the shell's prompt comes back on its own
// screen with the terminal's modes as they were; fg brings the editor back, drawn in full.
TEST_F(EditorTerminals, CtrlZStopsTheEditorUntilTheShellsFg) {
    auto started = start_shell(dir.path());
    PtyProgram& shell = *started;
    shell.send(EDITOR + "\r");
    pass_banner(shell, 4, 22);
    shell.send("Night");
    ASSERT_TRUE(shell.wait_for_text("[Night ", WAIT_MS, 4)) << shell.screen_text();

    EXPECT_NE(shell.mouse_mode(), 0);
    shell.send("\x1a");
    ASSERT_TRUE(prompt_after_stop(shell)) << shell.screen_text();
    EXPECT_TRUE(shell.modes_restored());
    EXPECT_TRUE(shell.cursor_shown());
    EXPECT_EQ(shell.mouse_mode(), 0) << "the shell's mouse is the terminal's";

    shell.send("fg\r");
    ASSERT_TRUE(shell.wait_for([&] {
        return shell.alt_screen() && shell.text(4, 21, 7) == "[Night " && shell.cursor_row() == 4 &&
               shell.cursor_col() == 27 && shell.cursor_shown();
    }, WAIT_MS)) << shell.screen_text();
    ASSERT_TRUE(shell.wait_for([&] { return shows_page1(shell, 0, 0, 0, 25, 4); }, WAIT_MS)) << shell.screen_text();
    EXPECT_FALSE(shell.modes_restored());  // raw again
    EXPECT_NE(shell.mouse_mode(), 0);

    shell.send(" Owl\x1b");
    ASSERT_TRUE(shell.wait_for_text("Press Any Key To Exit", WAIT_MS)) << shell.screen_text();
    shell.send("q");
    ASSERT_TRUE(program_ended(shell)) << shell.screen_text();
    EXPECT_EQ(shell.mouse_mode(), 0);
    shell.send("exit\r");
    ASSERT_TRUE(shell.wait_exit(WAIT_MS));
    EXPECT_TRUE(shell.modes_restored());
    EXPECT_EQ(file_bytes(cnf()), board_record("Night Owl"));
}

// Whether the screen shows nothing of the editor: no field's text, and every cell in the
// terminal's default colours.
bool clean_of_the_editor(const PtyProgram& shell, const std::string& typed) {
    if (shell.screen_text().find(typed) != std::string::npos) return false;
    for (int row = 0; row < SCREEN_ROWS; ++row)
        for (int col = 0; col < SCREEN_COLS; ++col)
            if (shell.cell(row, col).bg != -1) return false;
    return true;
}

// A terminal without an alternate screen (screen with it switched off) shows the shell on the
// editor's own screen: on Ctrl-Z and on leaving, the editor clears it in the default colours
// first, so that neither its picture nor its background stays under the shell.
TEST_F(EditorTerminals, WithoutAnAlternateScreenCtrlZAndLeavingLeaveTheShellAClearScreen) {
    auto started = start_shell(dir.path(), false);
    PtyProgram& shell = *started;
    shell.send(EDITOR + "\r");
    pass_banner(shell, 4, 22);
    shell.send("Night");
    ASSERT_TRUE(shell.wait_for_text("[Night ", WAIT_MS, 4)) << shell.screen_text();

    shell.send("\x1a");
    ASSERT_TRUE(shell.wait_for_text("shell$ ", WAIT_MS)) << shell.screen_text();
    shell.pump(100);
    EXPECT_TRUE(clean_of_the_editor(shell, "[Night")) << shell.screen_text();

    shell.send("fg\r");
    ASSERT_TRUE(shell.wait_for_text("[Night ", WAIT_MS, 4)) << shell.screen_text();
    shell.send("\x1b");
    ASSERT_TRUE(shell.wait_for_text("Press Any Key To Exit", WAIT_MS)) << shell.screen_text();
    shell.send("q");
    ASSERT_TRUE(program_ended(shell)) << shell.screen_text();
    ASSERT_TRUE(shell.wait_for_text("shell$ ", WAIT_MS)) << shell.screen_text();
    EXPECT_TRUE(clean_of_the_editor(shell, "[Night")) << shell.screen_text();
    shell.send("exit\r");
    ASSERT_TRUE(shell.wait_exit(WAIT_MS));
    EXPECT_EQ(file_bytes(cnf()), board_record("Night"));
}

// Ctrl-Z acts in the middle of a long effect, not once the program draws no more: the shell's
// prompt comes back while the demo is still playing its effects (for many seconds yet), and fg
// goes on with them.
TEST(OtherPrograms, CtrlZSuspendsTheDemoWhileAnEffectPlays) {
    TempDir dir;
    auto started = start_shell(dir.path());
    PtyProgram& shell = *started;
    shell.send(QUORIN_BUILD_DIR "/quorin-demo\r");
    ASSERT_TRUE(shell.wait_for_text("The user-interface library", WAIT_MS)) << shell.screen_text();
    shell.send("3");
    ASSERT_TRUE(shell.wait_for_text("effect_delay_base  2000   ready", WAIT_MS)) << shell.screen_text();
    shell.send("+++");  // each effect several seconds long
    ASSERT_TRUE(shell.wait_for_text("effect_delay_base  5000   ready", WAIT_MS)) << shell.screen_text();
    shell.send("\r");
    ASSERT_TRUE(shell.wait_for_text("playing", WAIT_MS)) << shell.screen_text();
    shell.send("\x1a");
    ASSERT_TRUE(prompt_after_stop(shell)) << shell.screen_text();
    shell.send("fg\r");
    ASSERT_TRUE(shell.wait_for([&] { return shell.alt_screen() && shell.screen_text().find("playing") != std::string::npos; },
                               WAIT_MS))
        << shell.screen_text();
    shell.send("\x1a");  // and again, to end it without waiting for the effects
    ASSERT_TRUE(shell.wait_for([&] {
        std::string screen = shell.screen_text();
        std::size_t second = screen.find("Stopped", screen.find("Stopped") + 1);
        return second != std::string::npos && screen.find("shell$ ", second) != std::string::npos &&
               shell.modes_restored();
    }, WAIT_MS)) << shell.screen_text();
    // The second exit for a shell that has not seen the stopped job die yet and warns.
    shell.send("kill -9 %1\rexit\rexit\r");
    ASSERT_TRUE(shell.wait_exit(WAIT_MS)) << shell.screen_text();
}

// The demo and the example turn both keys on too: under a shell, Ctrl-L draws over what another
// program wrote, Ctrl-Z gives the shell its prompt back, fg brings the program back in full.
TEST(OtherPrograms, CtrlLAndCtrlZWorkInTheDemoAndTheExample) {
    struct {
        const char* program;
        const char* shown;  // a text of its first screen
        const char* leave;  // the keys that end it
    } programs[] = {
        {"quorin-demo", "The user-interface library", "\x1b"},
        {"quorin-hello-form", "Who are you, and how old?", "\r\rq"},
    };
    for (const auto& p : programs) {
        SCOPED_TRACE(p.program);
        TempDir dir;
        auto started = start_shell(dir.path());
        PtyProgram& shell = *started;
        shell.send(QUORIN_BUILD_DIR "/" + std::string(p.program) + "\r");
        ASSERT_TRUE(shell.wait_for_text(p.shown, WAIT_MS)) << shell.screen_text();
        write_over_terminal_of(shell.pid());
        ASSERT_TRUE(shell.wait_for_text("Broadcast message", WAIT_MS, 9)) << shell.screen_text();
        shell.send("\x0c");
        ASSERT_TRUE(shell.wait_for([&] {
            std::string screen = shell.screen_text();
            return screen.find("Broadcast") == std::string::npos && screen.find(p.shown) != std::string::npos;
        }, WAIT_MS)) << shell.screen_text();
        shell.send("\x1a");
        ASSERT_TRUE(prompt_after_stop(shell)) << shell.screen_text();
        EXPECT_TRUE(shell.modes_restored());
        shell.send("fg\r");
        ASSERT_TRUE(shell.wait_for([&] { return shell.alt_screen() && shell.screen_text().find(p.shown) != std::string::npos; },
                                   WAIT_MS))
            << shell.screen_text();
        shell.send(p.leave);
        ASSERT_TRUE(program_ended(shell)) << shell.screen_text();
        shell.send("exit\r");
        ASSERT_TRUE(shell.wait_exit(WAIT_MS));
        EXPECT_TRUE(shell.modes_restored());
    }
}

}  // namespace
}  // namespace quorin::test
