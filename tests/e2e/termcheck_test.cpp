// SPDX-License-Identifier: MIT
// The terminal presenter end to end: quorin-termcheck in a pseudo-terminal, read through libvterm.
#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>

#include <quorin/console/cp437.h>
#include <quorin/console/terminal/renderer.h>
#include "support/child_process.h"
#include "support/pty_harness.h"
#include "support/terminal_of.h"
#include "support/temp_dir.h"

namespace quorin::test {
namespace {

const std::string TERMCHECK = QUORIN_BUILD_DIR "/quorin-termcheck";
constexpr int TIMEOUT_MS = 5000;

PtyProgram::Options termcheck(std::vector<std::string> args = {}) {
    PtyProgram::Options options;
    options.program = TERMCHECK;
    options.args = std::move(args);
    return options;
}

// Starts termcheck and waits for its first picture.
class Termcheck : public testing::Test {
protected:
    // Many of the signals sent here leave a core dump by default; none is wanted.
    void SetUp() override {
        rlimit no_core{0, 0};
        setrlimit(RLIMIT_CORE, &no_core);
    }

    void start(const PtyProgram::Options& options) {
        run_ = std::make_unique<PtyProgram>(options);
        ASSERT_TRUE(run_->started());
        ASSERT_TRUE(run_->wait_for_text("KEY 0:", TIMEOUT_MS, 24))
            << run_->screen_text() << run_->stderr_text();
    }
    void start_args(std::vector<std::string> args) { start(termcheck(std::move(args))); }
    void start() { start(termcheck()); }

    // Sends the bytes of one key and waits for termcheck to show the codes it received.
    void expect_key(const std::string& bytes, const std::string& codes) {
        run_->send(bytes);
        ++keys_;
        std::string expected = "KEY " + std::to_string(keys_) + ": " + codes + " ";
        EXPECT_TRUE(run_->wait_for_text(expected, TIMEOUT_MS, 24)) << "expected " << expected << "\n"
                                                                   << run_->row_text(24);
    }

    void expect_terminal_restored() {
        EXPECT_TRUE(run_->modes_restored());
        EXPECT_FALSE(run_->alt_screen());
        EXPECT_TRUE(run_->cursor_shown());
        EXPECT_EQ(run_->mouse_mode(), 0) << "mouse reporting off";
    }

    std::unique_ptr<PtyProgram> run_;
    int keys_ = 0;
};

TEST_F(Termcheck, ShowsEveryGlyph) {
    start();
    for (int ch = 0; ch < 256; ++ch) {
        SCOPED_TRACE(ch);
        CellView cell = run_->cell(ch / 32, ch % 32);
        EXPECT_EQ(cell.code_point, cp437_unicode(std::uint8_t(ch)));
        EXPECT_EQ(cell.glyph, cp437_utf8(std::uint8_t(ch)));
    }
}

TEST_F(Termcheck, ShowsEveryAttributeInThePcPalette) {
    start();
    for (int attr = 0; attr < 256; ++attr) {
        SCOPED_TRACE(attr);
        CellView cell = run_->cell(8 + attr / 16, attr % 16);
        EXPECT_EQ(cell.glyph, "X");
        EXPECT_EQ(cell.fg, pc_colour_256(attr & 0x0F));
        EXPECT_EQ(cell.bg, pc_colour_256((attr >> 4) & 7));
        EXPECT_EQ(cell.blink, (attr & 0x80) != 0);
        EXPECT_FALSE(cell.bold || cell.underline || cell.reverse);
    }
}

TEST_F(Termcheck, EveryKeyArrivesAsItsDosCodes) {
    start();
    struct {
        KeyCode key;
        const char* codes;
    } keys[] = {
        {'a', "61"},
        {'Z', "5A"},
        {13, "0D"},
        {8, "08"},
        {9, "09"},
        {3, "03"},
        {0x82, "82"},
        {0xB0, "B0"},
        {KC_F1, "00 3B"},
        {256 + 0x3C, "00 3C"},
        {256 + 0x3D, "00 3D"},
        {256 + 0x3E, "00 3E"},
        {256 + 0x3F, "00 3F"},
        {256 + 0x40, "00 40"},
        {256 + 0x41, "00 41"},
        {256 + 0x42, "00 42"},
        {256 + 0x43, "00 43"},
        {KC_F10, "00 44"},
        {KC_HOME, "00 47"},
        {KC_UP, "00 48"},
        {KC_PGUP, "00 49"},
        {KC_LEFT, "00 4B"},
        {KC_RIGHT, "00 4D"},
        {KC_END, "00 4F"},
        {KC_DOWN, "00 50"},
        {KC_PGDN, "00 51"},
        {KC_INS, "00 52"},
        {KC_DEL, "00 53"},
    };
    for (const auto& k : keys) {
        SCOPED_TRACE(k.codes);
        expect_key(xterm_key(k.key), k.codes);
    }
    // Ctrl-C was a key, not a signal: the program is still there.
    EXPECT_FALSE(run_->exited());
}

TEST_F(Termcheck, EscAloneAndUnknownSequencesDroppedWhole) {
    start_args({"keys"});  // the mouse not asked for
    expect_key("\x1b", "1B");
    // A mouse report, focus reports and an unknown key reach the program as nothing at all:
    // the next key shown is the 'q' after them, numbered as the very next key.
    run_->send("\x1b[<0;10;5M\x1b[I\x1b[O\x1b[99~");
    expect_key("q", "71");
    expect_key("\x1b[1;5C", "00 74");
}

TEST_F(Termcheck, NormalEndRestoresTheTerminalThenPrints) {
    start();
    run_->send("\x18");
    ASSERT_TRUE(run_->wait_exit(TIMEOUT_MS));
    EXPECT_EQ(run_->exit_code(), 0);
    expect_terminal_restored();
    EXPECT_TRUE(run_->wait_for_text("termcheck: done", 1000)) << run_->screen_text();
}

TEST_F(Termcheck, ExitWithoutLeavingRestoresTheTerminal) {
    start_args({"exit"});
    run_->send("a");
    ASSERT_TRUE(run_->wait_exit(TIMEOUT_MS));
    EXPECT_EQ(run_->exit_code(), 5);
    expect_terminal_restored();
}

// Every signal whose default action ends the program, sent from outside: the terminal is
// given back, then the signal ends the program as it would have without the presenter.
TEST_F(Termcheck, EveryEndingSignalRestoresTheTerminalAndEndsTheProgram) {
    const int signals[] = {SIGTERM, SIGHUP,  SIGINT,  SIGQUIT,   SIGUSR1,  SIGUSR2,  SIGALRM, SIGXCPU,
                           SIGVTALRM, SIGPROF, SIGSYS, SIGTRAP, SIGPWR, SIGSTKFLT, SIGIO, SIGILL,
                           SIGFPE,  SIGBUS,  SIGSEGV, SIGABRT,   SIGRTMIN, SIGRTMAX};
    for (int signal_number : signals) {
        SCOPED_TRACE(strsignal(signal_number));
        start();
        run_->kill_with(signal_number);
        ASSERT_TRUE(run_->wait_exit(TIMEOUT_MS));
        EXPECT_EQ(run_->term_signal(), signal_number);
        expect_terminal_restored();
    }
}

// A stop the program cannot see coming (SIGSTOP): meanwhile another program puts the terminal
// back in its normal modes and writes on it; once continued, termcheck has its modes and its
// picture back.
TEST_F(Termcheck, ContinueAfterAStopFromOutsideTakesTheTerminalAgain) {
    start();
    run_->kill_with(SIGSTOP);
    int fd = open_terminal_of(run_->pid());
    ASSERT_GE(fd, 0);
    termios normal = run_->modes();
    normal.c_lflag |= ICANON | ECHO;
    ASSERT_EQ(tcsetattr(fd, TCSANOW, &normal), 0);
    std::string text = "\x1b[?1049l\x1b[2Jshell$ ";
    ASSERT_EQ(write(fd, text.data(), text.size()), ssize_t(text.size()));
    close(fd);
    ASSERT_TRUE(run_->wait_for([&] { return !run_->alt_screen(); }, TIMEOUT_MS));
    run_->kill_with(SIGCONT);
    ASSERT_TRUE(run_->wait_for_text("QUORIN TERMCHECK", TIMEOUT_MS, 8)) << run_->screen_text();
    EXPECT_TRUE(run_->alt_screen());
    EXPECT_EQ(run_->modes().c_lflag & (ICANON | ECHO), 0u);
    EXPECT_EQ(run_->cell(2, 1).glyph, cp437_utf8(65));
    expect_key("c", "63");
    EXPECT_NE(run_->mouse_mode(), 0) << "mouse reporting on again";
}

// Crashes, a stack overflow among them (its handler runs on a stack of its own).
TEST_F(Termcheck, CrashesRestoreTheTerminalAndStillCrash) {
    struct {
        const char* mode;
        int signal_number;
    } crashes[] = {{"abort", SIGABRT}, {"segv", SIGSEGV}, {"overflow", SIGSEGV}};
    for (const auto& crash : crashes) {
        SCOPED_TRACE(crash.mode);
        start_args({crash.mode});
        run_->send("a");
        ASSERT_TRUE(run_->wait_exit(TIMEOUT_MS));
        EXPECT_EQ(run_->term_signal(), crash.signal_number);
        expect_terminal_restored();
    }
}

// SIGPIPE and SIGXFSZ are ignored (a write they would have ended fails instead), and so is
// every signal the program was started with ignored, as under nohup.
TEST_F(Termcheck, IgnoredSignalsLeaveTheProgramRunning) {
    struct {
        const char* shell_trap;  // signals ignored before termcheck starts
        std::vector<int> sent;
    } cases[] = {
        {"", {SIGPIPE, SIGXFSZ}},
        {"trap '' HUP INT USR1 TSTP;", {SIGHUP, SIGINT, SIGUSR1, SIGTSTP}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shell_trap);
        PtyProgram::Options options;
        options.program = "/bin/sh";
        options.args = {"-c", std::string(c.shell_trap) + " exec " + TERMCHECK};
        start(options);
        keys_ = 0;
        for (int signal_number : c.sent) run_->kill_with(signal_number);
        expect_key("i", "69");
        EXPECT_FALSE(run_->exited());
        EXPECT_TRUE(run_->alt_screen());
        run_->kill_with(SIGTERM);
        ASSERT_TRUE(run_->wait_exit(TIMEOUT_MS));
        EXPECT_EQ(run_->term_signal(), SIGTERM);
        expect_terminal_restored();
    }
}

// Without a shell that could continue it (here termcheck leads a session of its own), a stop
// would leave it stopped for good: the system drops the stop, and the program goes on drawn.
TEST_F(Termcheck, StopThatNoShellCouldContinueDoesNotHappen) {
    start();
    run_->kill_with(SIGTSTP);
    expect_key("s", "73");
    EXPECT_TRUE(run_->alt_screen());
    EXPECT_FALSE(run_->modes_restored());
    EXPECT_EQ(run_->cell(2, 1).glyph, cp437_utf8(65));
}

// The terminal itself reports the mouse (libvterm, in the SGR form the presenter asks for): each
// event arrives in order with the keys, on the screen cell it happened on, also through the
// view of a larger terminal, where the picture is centred and clicks on its surround are none.
TEST_F(Termcheck, MouseEventsArriveWithTheirScreenCells) {
    start();
    EXPECT_EQ(run_->mouse_mode(), 2) << "presses, releases and drags";
    EXPECT_NE(run_->output().find("\x1b[?1006h"), std::string::npos) << "in the SGR form";
    int key_row = 24;  // where the terminal shows the screen's row 24
    auto expect_event = [&](const std::function<void()>& act, const std::string& codes) {
        act();
        ++keys_;
        const std::string expected = "KEY " + std::to_string(keys_) + ": " + codes + " ";
        EXPECT_TRUE(run_->wait_for_text(expected, TIMEOUT_MS, key_row)) << "expected " << expected << "\n"
                                                                       << run_->screen_text();
    };
    expect_event([&] { run_->mouse_move(4, 9); run_->mouse_button(1, true); }, "00 E0 04 09");
    expect_event([&] { run_->mouse_move(5, 12); }, "00 E2 05 0C");
    expect_event([&] { run_->mouse_button(1, false); }, "00 E1 05 0C");
    expect_key("q", "71");
    expect_event([&] { run_->mouse_move(24, 79); run_->mouse_button(3, true); }, "00 E6 18 4F");
    expect_event([&] { run_->mouse_button(3, false); }, "00 E7 18 4F");
    expect_event([&] { run_->mouse_button(5, true); }, "00 EA 18 4F");
    expect_event([&] { run_->mouse_button(4, true); }, "00 E9 18 4F");

    run_->resize(31, 100);  // the picture from row 3, column 10
    key_row = 27;
    ASSERT_TRUE(run_->wait_for_text("QUORIN TERMCHECK", TIMEOUT_MS, 11)) << run_->screen_text();
    run_->click(1, 5);   // the surround: nothing
    run_->click(28, 5);
    expect_event([&] { run_->mouse_move(3, 10); run_->mouse_button(1, true); }, "00 E0 00 00");
    expect_event([&] { run_->mouse_button(1, false); }, "00 E1 00 00");
    expect_event([&] { run_->mouse_move(27, 89); run_->mouse_button(1, true); }, "00 E0 18 4F");
}

// QUORIN_NO_MOUSE leaves the mouse to the terminal: reporting is never turned on.
TEST_F(Termcheck, NoMouseInTheEnvironmentLeavesTheMouseToTheTerminal) {
    PtyProgram::Options options = termcheck();
    options.env = {{"QUORIN_NO_MOUSE", "1"}};
    start(options);
    EXPECT_EQ(run_->mouse_mode(), 0);
    EXPECT_EQ(run_->output().find("\x1b[?1000h"), std::string::npos);
    run_->send("\x1b[<0;5;5M");  // a report all the same, as a terminal left reporting by another program
    expect_key("a", "61");
}

TEST_F(Termcheck, ControlKeysArriveAsKeysWhenThePresenterLeavesThemAlone) {
    start_args({"keys"});
    expect_key("\x1a", "1A");
    expect_key("\x0c", "0C");
    expect_key("\x03", "03");
    EXPECT_FALSE(run_->exited());
}

// Below 40 x 10 the terminal shows what size is needed, wrapped to fit, and keys typed at it
// never reach the program; back at a usable size the picture returns.
TEST_F(Termcheck, TooSmallTerminalShowsTheSizeNeededAndThrowsKeysAway) {
    start();
    run_->resize(8, 30);
    ASSERT_TRUE(run_->wait_for_text("terminal is 30 x 8.", TIMEOUT_MS, 1)) << run_->screen_text();
    EXPECT_EQ(run_->row_text(0), "At least 40 x 10 needed; the  ");
    EXPECT_FALSE(run_->cursor_shown());
    run_->send("typed\r\x1b[A");
    ASSERT_TRUE(run_->wait_for([&] { return run_->typed_taken(); }, TIMEOUT_MS));
    run_->resize(25, 80);
    ASSERT_TRUE(run_->wait_for_text("QUORIN TERMCHECK", TIMEOUT_MS, 8)) << run_->screen_text();
    EXPECT_EQ(run_->cell(7, 31).glyph, cp437_utf8(255));
    EXPECT_EQ(run_->screen_text().find("needed"), std::string::npos);
    expect_key("k", "6B");  // key 1: none of those typed at the message arrived
}

TEST_F(Termcheck, NoColorGivesTheMonochromeRendering) {
    PtyProgram::Options options = termcheck();
    options.env.emplace_back("NO_COLOR", "1");
    start(options);
    struct {
        int attr;
        bool underline, reverse, bold;
    } cases[] = {{0x07, false, false, false},
                 {0x01, true, false, false},
                 {0x70, false, true, false},
                 {0x0F, false, false, true},
                 {0x09, true, false, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.attr);
        CellView cell = run_->cell(8 + c.attr / 16, c.attr % 16);
        EXPECT_EQ(cell.fg, -1);
        EXPECT_EQ(cell.bg, -1);
        EXPECT_EQ(cell.underline, c.underline);
        EXPECT_EQ(cell.reverse, c.reverse);
        EXPECT_EQ(cell.bold, c.bold);
    }
}

TEST_F(Termcheck, SpeakerRingsTheBellOnce) {
    start();
    expect_key("\x07", "07");
    EXPECT_EQ(run_->bells(), 1);
}

TEST_F(Termcheck, HiddenCursorIsHiddenAndComesBack) {
    start();
    expect_key("\x01", "01");
    EXPECT_FALSE(run_->cursor_shown());
    expect_key("b", "62");
    EXPECT_TRUE(run_->cursor_shown());
    EXPECT_EQ(run_->cursor_row(), 24);
    EXPECT_EQ(run_->cursor_col(), 9);  // after "KEY 2: 62"
}

TEST_F(Termcheck, ClockTicksWhileWaitingForAKey) {
    start();
    ASSERT_TRUE(run_->wait_for([&] { return run_->row_text(24).substr(72, 8).find(':') == 2; }, TIMEOUT_MS));
    std::string first = run_->row_text(24).substr(72, 8);
    EXPECT_TRUE(run_->wait_for([&] { return run_->row_text(24).substr(72, 8) != first; }, 2500))
        << "the clock stood at " << first;
}

// Keys typed faster than a 9600 bit/s line carries their echoes: the presenter does not queue
// a frame per key behind the last (at least 7 bytes each) but sends the screen as it stands
// whenever the line has taken the last one, and the last key's echo still arrives.
TEST(TermcheckSlowLine, EchoesOfKeysTypedFasterThanTheLineCarriesThemMerge) {
    constexpr int KEYS = 200;
    PtyProgram run(termcheck());
    run.throttle(9600);  // from the start: the first picture shows the presenter the line's pace
    ASSERT_TRUE(run.wait_for_text("KEY 0:", 15000, 24)) << run.screen_text();
    run.pump(200);
    const std::size_t before = run.output().size();
    for (int key = 0; key < KEYS; ++key) {
        run.send("a");
        run.pump(1);
    }
    ASSERT_TRUE(run.wait_for_text("KEY " + std::to_string(KEYS) + ": 61 ", 10000, 24)) << run.row_text(24);
    const std::size_t sent = run.output().size() - before;
    EXPECT_LT(sent, std::size_t(KEYS) * 7 / 2) << "bytes for " << KEYS << " keys";
    run.throttle(0);
    run.send("\x18");
    ASSERT_TRUE(run.wait_exit(TIMEOUT_MS));
    EXPECT_EQ(run.exit_code(), 0);
}

// A type the server's terminal database lacks (here: none of it can be found in TERMINFO, and
// TERMINFO_DIRS names nothing more) runs as an xterm-compatible terminal, in the colours its
// name and COLORTERM suggest.
TEST(TermcheckBuiltIn, TypesWithoutATerminfoEntryRunWithBuiltInCapabilities) {
    TempDir empty;
    struct {
        const char* term;
        const char* colorterm;
        int fg_of_bright_white;  // the palette entry shown for attribute 0Fh
        bool bold;
    } cases[] = {
        {"xterm-kitty", nullptr, pc_colour_256(15), false},
        {"no-such-terminal-type", "truecolor", pc_colour_256(15), false},
        {"no-such-terminal-type", nullptr, 7, true},  // eight colours: bright is bold
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.term) + (c.colorterm ? " COLORTERM=" + std::string(c.colorterm) : ""));
        PtyProgram::Options options = termcheck();
        options.term = c.term;
        options.env = {{"TERMINFO", empty.path()}, {"TERMINFO_DIRS", ""}};
        if (c.colorterm) options.env.emplace_back("COLORTERM", c.colorterm);
        else options.unset_env.push_back("COLORTERM");
        PtyProgram run(options);
        ASSERT_TRUE(run.wait_for_text("KEY 0:", TIMEOUT_MS, 24)) << run.screen_text() << run.stderr_text();
        EXPECT_EQ(run.cell(2, 1).glyph, cp437_utf8(65));
        CellView bright = run.cell(8, 15);
        EXPECT_EQ(bright.fg, c.fg_of_bright_white);
        EXPECT_EQ(bright.bold, c.bold);
        run.send(xterm_key(KC_UP));
        EXPECT_TRUE(run.wait_for_text("KEY 1: 00 48 ", TIMEOUT_MS, 24)) << run.row_text(24);
        run.send("\x18");
        ASSERT_TRUE(run.wait_exit(TIMEOUT_MS));
        EXPECT_EQ(run.exit_code(), 0);
        EXPECT_TRUE(run.modes_restored());
    }
}

// Without a type, or with one that cannot place the cursor, the program refuses in one line
// that says what to set.
TEST(TermcheckRefusal, NoTypeOrADumbTypeIsOneLineSayingWhatToSet) {
    struct {
        const char* term;  // empty: TERM unset
        const char* message;
    } cases[] = {
        {"", "quorin-termcheck: This program needs a terminal: TERM is not set; set TERM to your terminal's "
             "type, for example TERM=xterm-256color.\n"},
        {"dumb", "quorin-termcheck: This program needs a terminal: terminal type \"dumb\" (TERM) cannot place "
                 "the cursor; set TERM to your terminal's type, for example TERM=xterm-256color.\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.term);
        PtyProgram::Options options = termcheck();
        options.term = c.term;
        PtyProgram run(options);
        ASSERT_TRUE(run.wait_exit(TIMEOUT_MS));
        EXPECT_EQ(run.exit_code(), 2);
        EXPECT_EQ(run.stderr_text(), c.message);
        EXPECT_TRUE(run.modes_restored());
        EXPECT_FALSE(run.alt_screen());
    }
}

TEST(TermcheckRefusal, NoTerminalAtAllIsOneLineAndAFailure) {
    ChildResult result = run_in_child([] {
        int null_fd = open("/dev/null", O_RDONLY);
        dup2(null_fd, STDIN_FILENO);
        execl(TERMCHECK.c_str(), TERMCHECK.c_str(), nullptr);
        _exit(127);
    });
    EXPECT_EQ(result.exit_status, 2);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err,
              "quorin-termcheck: This program needs a terminal: neither standard input nor standard output is "
              "one.\n");
}

}  // namespace
}  // namespace quorin::test
