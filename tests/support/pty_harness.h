// SPDX-License-Identifier: MIT
// The end-to-end harness: runs a program in a pseudo-terminal, as a user's terminal would, and
// reads what it shows through libvterm, cell by cell, with colours and attributes.
//
//     PtyProgram::Options options;
//     options.program = QUORIN_BUILD_DIR "/quorincfg";
//     options.cwd = temp_dir;                       // where QUORIN.CNF lives
//     PtyProgram run(options);                      // started at once, TERM=xterm-256color
//     ASSERT_TRUE(run.wait_for_text("Page 1", 5000)) << run.screen_text();
//     run.send_key(KC_PGDN);                       // the bytes xterm sends for PgDn
//     run.send("hello");                            // bytes as typed
//     CellView cell = run.cell(3, 10);              // glyph, colours, bold, ...
//     run.send_key(27);
//     ASSERT_TRUE(run.wait_exit(5000));
//     EXPECT_EQ(run.exit_code(), 0);
//     EXPECT_TRUE(run.modes_restored());            // the pty's modes as before the start
//
// Everything is single-threaded: the harness reads the program's output only inside its own
// calls (wait_for_text, wait_for, pump, wait_exit), so a test that inspects the screen should
// first wait for what it expects. The program's standard error goes to a pipe of its own
// (stderr_text); standard input and output are the pty.
#pragma once

#include <sys/types.h>
#include <termios.h>

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <quorin/console/keyboard.h>
#include <quorin/console/types.h>

struct VTerm;
struct VTermScreen;

namespace quorin::test {

// How long the tests and benchmarks give a program at full speed to show what they expect:
// far longer than it ever takes, so that only a fault makes them wait it out.
constexpr int WAIT_MS = 8000;

// One cell of the emulated terminal.
struct CellView {
    std::string glyph;  // UTF-8; a blank cell is " "
    char32_t code_point = ' ';
    int fg = -1, bg = -1;  // palette index 0-255, -1 for the terminal's default colour
    bool bold = false, underline = false, blink = false, reverse = false, italic = false;
};

// The bytes xterm sends for a key given as a DOS KeyCode (characters as themselves, code page
// 437 bytes from 80h as their UTF-8 glyph; extended keys as 256 + scan code, in xterm's normal
// cursor mode: Up "ESC [ A", F1 "ESC O P", PgDn "ESC [ 6 ~", ...). Empty for keys xterm
// cannot send.
std::string xterm_key(KeyCode key);

class PtyProgram {
public:
    struct Options {
        std::string program;                                   // path of the executable
        std::vector<std::string> args;                         // arguments after argv[0]
        std::string cwd;                                       // working directory; empty: the test's own
        std::vector<std::pair<std::string, std::string>> env;  // set in the child's environment
        std::vector<std::string> unset_env;   // removed from it (NO_COLOR is removed by default)
        std::string term = "xterm-256color";  // TERM; empty removes it
        std::string locale = "C.UTF-8";       // LC_ALL, a UTF-8 terminal's; empty leaves it alone
        int rows = SCREEN_ROWS, cols = SCREEN_COLS;
        bool alternate_screen = true;  // false: a terminal that has none (switching to it does nothing)
        bool synchronized_output = false;  // answers that it knows mode 2026 (libvterm says it does not)
        bool close_stderr = false;  // start the program with descriptor 2 closed
        int user = -1;  // run the program as this uid and gid (the harness must be root); -1: as is
    };

    // Starts the program at once. started() tells whether the fork and exec worked.
    explicit PtyProgram(const Options& options);
    // Kills the program if it still runs and waits for it.
    ~PtyProgram();
    PtyProgram(const PtyProgram&) = delete;
    PtyProgram& operator=(const PtyProgram&) = delete;

    bool started() const { return pid_ > 0; }
    pid_t pid() const { return pid_; }

    // Types bytes into the terminal, or one key as xterm sends it.
    void send(const std::string& bytes);
    void send_key(KeyCode key);
    // The same, giving up after `timeout_ms` (a program that no longer reads, or reads slowly):
    // returns whether every byte went.
    bool send_within(const std::string& bytes, int timeout_ms);
    // The mouse, as the terminal itself reports it to the program once the program has asked it
    // to: the pointer moved to the cell (row, col), from 0; button 1 (left), 2 (middle) or 3
    // (right) pressed or released, 4 and 5 the wheel turned up and down; a click of the left
    // button at a cell. Nothing is sent while the program has not turned reporting on.
    void mouse_move(int row, int col);
    void mouse_button(int button, bool pressed);
    void click(int row, int col);
    // How the terminal reports the mouse now: 0 not at all (libvterm's VTERM_PROP_MOUSE).
    int mouse_mode() const { return mouse_mode_; }
    // Whether the program has read every byte typed at it so far.
    bool typed_taken() const;

    // Reads the program's output into the emulated screen for up to `timeout_ms`, returning
    // early as soon as `done` holds (checked after every read). Returns whether it holds.
    bool wait_for(const std::function<bool()>& done, int timeout_ms);
    // Waits until `text` appears on screen row `row` (-1: anywhere on the screen).
    bool wait_for_text(const std::string& text, int timeout_ms, int row = -1);
    // Reads whatever output arrives within `timeout_ms`.
    void pump(int timeout_ms);

    // The emulated screen: `width` cells of a row from `col`, one row, all rows joined by
    // '\n'; each cell as its UTF-8 glyph, trailing blanks kept.
    std::string text(int row, int col, int width) const;
    std::string row_text(int row) const;
    std::string screen_text() const;
    CellView cell(int row, int col) const;
    int cursor_row() const { return cursor_row_; }
    int cursor_col() const { return cursor_col_; }
    bool cursor_shown() const { return cursor_visible_; }
    bool alt_screen() const { return alt_screen_; }
    int bells() const { return bells_; }
    // Every byte the program wrote to the terminal so far.
    const std::string& output() const { return output_; }

    // From now on the terminal takes the program's output at `bits_per_second` at most, ten
    // bits a byte as on a serial line (0: as fast as it comes). What it has not taken stays in
    // the pty, as on a slow link; a line with nothing to carry for a while carries no more
    // afterwards for it.
    void throttle(long bits_per_second);
    // Microseconds on the harness's clock (a steady one), and that clock's reading when the
    // program's output last reached the screen.
    static long long clock_us();
    long long last_output_us() const { return last_output_us_; }

    // Changes the terminal's size; the program receives SIGWINCH.
    void resize(int rows, int cols);
    // Sends a signal to the program.
    void kill_with(int signal_number);

    // Waits up to `timeout_ms` for the program to end, reading its output meanwhile.
    bool wait_exit(int timeout_ms);
    bool exited() const { return finished_; }
    int exit_code() const;    // the status passed to exit(), -1 when it did not exit normally
    int term_signal() const;  // the signal that ended it, 0 when none did
    std::string stderr_text() const { return stderr_; }

    // The pty's terminal modes now, and whether the modes that matter to a shell (input
    // flags, output flags, local flags, control characters) are back as they were before the
    // program started.
    termios modes() const;
    bool modes_restored() const;

private:
    void feed(const char* bytes, std::size_t length);
    void send_terminal_output();
    bool read_available(int timeout_ms);
    void reap(bool block);

    int master_ = -1;
    int slave_ = -1;  // kept open, so the modes can be read after the program has ended
    int stderr_fd_ = -1;
    pid_t pid_ = -1;
    bool finished_ = false;
    int status_ = 0;
    termios initial_modes_{};
    VTerm* vt_ = nullptr;
    VTermScreen* screen_ = nullptr;
    std::string output_;
    std::string stderr_;
    int rows_, cols_;
    bool synchronized_output_;
    int cursor_row_ = 0, cursor_col_ = 0;
    bool cursor_visible_ = true;
    bool alt_screen_ = false;
    int mouse_mode_ = 0;
    int bells_ = 0;
    long throttle_bps_ = 0;
    long long throttle_start_us_ = 0, throttle_taken_ = 0, last_output_us_ = 0;

    friend struct PtyCallbacks;
};

}  // namespace quorin::test
