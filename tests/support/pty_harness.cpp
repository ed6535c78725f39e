// SPDX-License-Identifier: MIT
#include "support/pty_harness.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utmp.h>
#include <vterm.h>

#include <quorin/console/cp437.h>
#include <quorin/console/utf8.h>
#include "support/child_process.h"

namespace quorin::test {

// Runs a program on a pseudo-terminal and mirrors its output in a libvterm screen. The constructor
// creates emulator and pty and forks; run_child() sets up the child's side and execs. From then on
// output comes in through read_available(), which hands it to feed(); that updates the screen,
// lets these callbacks record cursor, modes and bells, and writes the terminal's answers back. The
// waiting calls loop on read_available(), and reap() records the exit status once. The struct
// stays outside the unnamed namespace because PtyProgram befriends it by this name.
struct PtyCallbacks {
    static int movecursor(VTermPos pos, VTermPos, int visible, void* user) {
        auto* self = static_cast<PtyProgram*>(user);
        self->cursor_row_ = pos.row;
        self->cursor_col_ = pos.col;
        self->cursor_visible_ = visible != 0;
        return 1;
    }
    static int settermprop(VTermProp prop, VTermValue* value, void* user) {
        auto* self = static_cast<PtyProgram*>(user);
        if (prop == VTERM_PROP_CURSORVISIBLE) self->cursor_visible_ = value->boolean != 0;
        if (prop == VTERM_PROP_ALTSCREEN) self->alt_screen_ = value->boolean != 0;
        if (prop == VTERM_PROP_MOUSE) self->mouse_mode_ = value->number;
        return 1;
    }
    static int bell(void* user) {
        ++static_cast<PtyProgram*>(user)->bells_;
        return 1;
    }
};

namespace {

// The slots are positional. Those for damaged and moved areas are null because cell() reads the
// screen on demand.
const VTermScreenCallbacks SCREEN_CALLBACKS = {
    nullptr, nullptr, PtyCallbacks::movecursor, PtyCallbacks::settermprop, PtyCallbacks::bell, nullptr,
    nullptr, nullptr,
};


// The default colour is a flag on top of an indexed or RGB value, so it has to be tested before
// the type.
int colour_index(const VTermColor& colour, bool foreground) {
    if (foreground ? VTERM_COLOR_IS_DEFAULT_FG(&colour) : VTERM_COLOR_IS_DEFAULT_BG(&colour)) return -1;
    if (VTERM_COLOR_IS_INDEXED(&colour)) return colour.indexed.idx;
    return -2;  // a direct RGB colour: nothing the presenter sends
}

// F_SETFL replaces the status flags, so the current ones are read and kept. The read loops in
// read_available() rely on this mode to end once a descriptor is drained.
void set_nonblocking(int fd) { fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK); }

// Runs in the forked child and never returns. Failures leave through _exit(), which skips the exit
// handlers and stream buffers copied from the test process. login_tty() puts the slave on
// descriptors 0 to 2, so the stderr pipe can only be put in place after it.
[[noreturn]] void run_child(const PtyProgram::Options& options, int slave, int stderr_fd) {
    login_tty(slave);
    dup2(stderr_fd, STDERR_FILENO);
    close(stderr_fd);
    if (options.close_stderr) close(STDERR_FILENO);
    // Opened before the chdir, so a relative program path is looked up from the test's own
    // directory.
    const int program = open_program_as(options.program.c_str(), options.user);
    if (program < 0) {
        std::perror("pty harness: open or setuid");
        _exit(127);
    }
    if (!options.cwd.empty() && chdir(options.cwd.c_str()) != 0) {
        std::perror("pty harness: chdir");
        _exit(127);
    }
    unsetenv("NO_COLOR");
    for (const auto& name : options.unset_env) unsetenv(name.c_str());
    if (options.term.empty())
        unsetenv("TERM");
    else
        setenv("TERM", options.term.c_str(), 1);
    if (!options.locale.empty()) setenv("LC_ALL", options.locale.c_str(), 1);
    // Applied last, so an entry here overrides TERM and LC_ALL as set above and can even bring
    // NO_COLOR back.
    for (const auto& [name, value] : options.env) setenv(name.c_str(), value.c_str(), 1);
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(options.program.c_str()));
    for (const auto& arg : options.args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    exec_opened(program, argv.data());
    std::perror("pty harness: exec");
    _exit(127);
}

long long now_us() {
    using namespace std::chrono;
    // A steady clock, so that a change of the system time neither shortens nor prolongs a wait.
    return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

long now_ms() { return long(now_us() / 1000); }

}  // namespace

std::string xterm_key(KeyCode key) {
    // Backspace (8) goes out as DEL (7Fh); the other codes below 80h are sent as they are.
    if (key >= 0 && key < 0x80) return key == 8 ? std::string("\x7f") : std::string(1, char(key));
    if (key >= 0x80 && key < 256) return cp437_utf8(std::uint8_t(key));
    // Extended keys remain: 328 is 256 + 48h, Up, and gives "ESC [ A". A negative code also ends
    // in the default case.
    switch (key - 256) {
        case 0x3B: return "\x1bOP";
        case 0x3C: return "\x1bOQ";
        case 0x3D: return "\x1bOR";
        case 0x3E: return "\x1bOS";
        case 0x3F: return "\x1b[15~";
        case 0x40: return "\x1b[17~";
        case 0x41: return "\x1b[18~";
        case 0x42: return "\x1b[19~";
        case 0x43: return "\x1b[20~";
        case 0x44: return "\x1b[21~";
        case 0x85: return "\x1b[23~";
        case 0x86: return "\x1b[24~";
        case 0x47: return "\x1b[H";
        case 0x48: return "\x1b[A";
        case 0x49: return "\x1b[5~";
        case 0x4B: return "\x1b[D";
        case 0x4D: return "\x1b[C";
        case 0x4F: return "\x1b[F";
        case 0x50: return "\x1b[B";
        case 0x51: return "\x1b[6~";
        case 0x52: return "\x1b[2~";
        case 0x53: return "\x1b[3~";
        case 0x0F: return "\x1b[Z";
        default: return "";
    }
}

PtyProgram::PtyProgram(const Options& options)
    : rows_(options.rows), cols_(options.cols), synchronized_output_(options.synchronized_output) {
    vt_ = vterm_new(rows_, cols_);
    vterm_set_utf8(vt_, 1);
    screen_ = vterm_obtain_screen(vt_);
    vterm_screen_set_callbacks(screen_, &SCREEN_CALLBACKS, this);
    vterm_screen_enable_altscreen(screen_, options.alternate_screen ? 1 : 0);
    vterm_screen_reset(screen_, 1);

    winsize size{};
    size.ws_row = std::uint16_t(rows_);
    size.ws_col = std::uint16_t(cols_);
    int stderr_pipe[2];
    // When this or the pipe fails, pid_ stays -1, so started() is false, and the destructor frees
    // what exists by then.
    if (openpty(&master_, &slave_, nullptr, nullptr, &size) != 0) return;
    // Close-on-exec keeps the pipe's own descriptors out of the program; the copy that dup2() puts
    // on descriptor 2 does not inherit the flag.
    if (pipe2(stderr_pipe, O_CLOEXEC) != 0) return;
    fcntl(master_, F_SETFD, FD_CLOEXEC);
    // Read before the fork, while the program cannot have changed the modes yet; modes_restored()
    // compares against this.
    tcgetattr(slave_, &initial_modes_);
    pid_ = fork();
    if (pid_ == 0) run_child(options, slave_, stderr_pipe[1]);
    // With this copy of the write end left open, the read in read_available() would never report
    // end of file.
    close(stderr_pipe[1]);
    stderr_fd_ = stderr_pipe[0];
    set_nonblocking(master_);
    set_nonblocking(stderr_fd_);
}

// A program already reaped is not signalled, since its pid may belong to another process by now.
// The blocking reap after SIGKILL leaves no zombie.
PtyProgram::~PtyProgram() {
    if (pid_ > 0 && !finished_) {
        ::kill(pid_, SIGKILL);
        reap(true);
    }
    for (int fd : {master_, slave_, stderr_fd_})
        if (fd >= 0) close(fd);
    if (vt_) vterm_free(vt_);
}

void PtyProgram::send(const std::string& bytes) { send_within(bytes, -1); }

bool PtyProgram::send_within(const std::string& bytes, int timeout_ms) {
    const long long until = now_us() + (long long)timeout_ms * 1000;
    std::size_t done = 0;
    while (done < bytes.size()) {
        // A negative timeout, as send() passes, means no deadline; `until` is then not looked at.
        if (timeout_ms >= 0 && now_us() >= until) return false;
        ssize_t n = write(master_, bytes.data() + done, bytes.size() - done);
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) {
            pump(5);  // the program is not reading: let its output drain meanwhile
            continue;
        }
        if (n <= 0) return false;
        done += std::size_t(n);
    }
    return true;
}

void PtyProgram::send_key(KeyCode key) { send(xterm_key(key)); }

// Asks the slave side, where typed bytes wait until the program reads them. A failed ioctl counts
// as not taken.
bool PtyProgram::typed_taken() const {
    int waiting = 0;
    return ioctl(slave_, FIONREAD, &waiting) == 0 && waiting == 0;
}

void PtyProgram::feed(const char* bytes, std::size_t length) {
    output_.append(bytes, length);
    vterm_input_write(vt_, bytes, length);
    vterm_screen_flush_damage(screen_);
    // Answers to the program's queries (cursor position, device attributes) go back to it.
    send_terminal_output();
}

// What the emulated terminal sends of its own accord (answers, mouse reports) goes to the program.
void PtyProgram::send_terminal_output() {
    char reply[256];
    while (std::size_t n = vterm_output_read(vt_, reply, sizeof reply)) {
        std::string answer(reply, n);
        // libvterm does not know synchronized output; a terminal that does says the mode is reset.
        static const std::string UNKNOWN = "\x1b[?2026;0$y";
        // UNKNOWN is 11 characters long, so at + 11 - 3 = at + 8 is the '0' before "$y". Changing
        // it to '2' turns "not recognized" into "reset".
        if (std::size_t at = answer.find(UNKNOWN); synchronized_output_ && at != std::string::npos)
            answer[at + UNKNOWN.size() - 3] = '2';
        if (write(master_, answer.data(), answer.size()) < 0) break;
    }
}

void PtyProgram::mouse_move(int row, int col) {
    vterm_mouse_move(vt_, row, col, VTERM_MOD_NONE);
    send_terminal_output();
}

void PtyProgram::mouse_button(int button, bool pressed) {
    vterm_mouse_button(vt_, button, pressed, VTERM_MOD_NONE);
    send_terminal_output();
}

// A button event carries no position in libvterm, so the pointer has to be moved first.
void PtyProgram::click(int row, int col) {
    mouse_move(row, col);
    mouse_button(1, true);
    mouse_button(1, false);
}

long long PtyProgram::clock_us() { return now_us(); }

void PtyProgram::throttle(long bits_per_second) {
    throttle_bps_ = bits_per_second;
    throttle_start_us_ = now_us();
    throttle_taken_ = 0;
}

// One round of reading from the pty and the stderr pipe; true when either gave bytes. Under a
// throttle, `budget` caps what is taken from the pty, and the rest stays there.
bool PtyProgram::read_available(int timeout_ms) {
    char buffer[8192];
    std::size_t budget = sizeof buffer;
    if (throttle_bps_ > 0) {
        // The bytes the line has carried since the throttle began, less those taken.
        auto allowed = [&] { return (now_us() - throttle_start_us_) * throttle_bps_ / 10 / 1000000 - throttle_taken_; };
        // At 9600 bits per second, 100 ms earn 100000 * 9600 / 10 / 1000000 = 96 bytes. With all
        // 96 taken, nothing is allowed until the next one is due.
        if (allowed() <= 0) {
            // When byte 97 is due: 97 * 10 * 1000000 / 9600 = 101041 microseconds after the start.
            // The sleep stands in for the wait in poll(), hence the zero timeout afterwards.
            long long next_us = (throttle_taken_ + 1) * 10 * 1000000 / throttle_bps_ + throttle_start_us_;
            long long wait_us = std::min<long long>(next_us - now_us(), timeout_ms * 1000LL);
            if (wait_us > 0) usleep(useconds_t(wait_us));
            timeout_ms = 0;
        }
        budget = std::size_t(std::clamp<long long>(allowed(), 0, sizeof buffer));
    }
    // A line that had nothing to carry was idle: it does not carry more later for that.
    auto idle_unless_full = [&] {
        // Budget left over means the pty ran dry, so the count restarts and unused time earns
        // nothing. With the budget used up, more may be waiting and the clock runs on.
        if (throttle_bps_ > 0 && budget > 0) {
            throttle_start_us_ = now_us();
            throttle_taken_ = 0;
        }
    };
    // poll() skips a negative descriptor: the pty's while the budget is 0, and the stderr pipe's
    // once it has been closed.
    pollfd fds[2] = {{budget > 0 ? master_ : -1, POLLIN, 0}, {stderr_fd_, POLLIN, 0}};
    if (poll(fds, 2, timeout_ms) <= 0) {
        idle_unless_full();
        return false;
    }
    bool got = false;
    if (fds[0].revents & POLLIN) {
        ssize_t n;
        // Without a throttle the budget never shrinks, and the loop ends when the non-blocking
        // read finds nothing more.
        while (budget > 0 && (n = read(master_, buffer, budget)) > 0) {
            feed(buffer, std::size_t(n));
            got = true;
            last_output_us_ = now_us();
            if (throttle_bps_ > 0) {
                throttle_taken_ += n;
                budget -= std::size_t(n);
            }
        }
        idle_unless_full();
    }
    // When the last writer closes the pipe, POLLHUP can come without POLLIN; the read then returns
    // 0. Setting the descriptor to -1 keeps poll() from waking at once for it on later calls.
    if (fds[1].revents & (POLLIN | POLLHUP)) {
        ssize_t n;
        while ((n = read(stderr_fd_, buffer, sizeof buffer)) > 0) {
            stderr_.append(buffer, std::size_t(n));
            got = true;
        }
        if (n == 0) {  // the program and its children closed standard error
            close(stderr_fd_);
            stderr_fd_ = -1;
        }
    }
    return got;
}

// Reads at least once, even with a timeout of 0, and uses up the whole time even when output has
// stopped.
void PtyProgram::pump(int timeout_ms) {
    long deadline = now_ms() + timeout_ms;
    do {
        read_available(int(std::max(0L, deadline - now_ms())));
    } while (now_ms() < deadline);
}

bool PtyProgram::wait_for(const std::function<bool()>& done, int timeout_ms) {
    long deadline = now_ms() + timeout_ms;
    for (;;) {
        // Tested before the deadline, so what the last read brought still counts and a timeout of
        // 0 gets one check.
        if (done()) return true;
        long left = deadline - now_ms();
        if (left <= 0) return false;
        // Slices of at most 50 ms, so that a condition not tied to output, such as exited(), is
        // noticed soon.
        read_available(int(std::min(left, 50L)));
        if (!finished_) reap(false);
    }
}

bool PtyProgram::wait_for_text(const std::string& text, int timeout_ms, int row) {
    return wait_for(
        [&] {
            // Rows are joined by '\n', so text that wraps from one row to the next is not found.
            std::string shown = row < 0 ? screen_text() : row_text(row);
            return shown.find(text) != std::string::npos;
        },
        timeout_ms);
}

// Collects the status at most once. Without `block`, waitpid() returns 0 while the program runs,
// and nothing changes.
void PtyProgram::reap(bool block) {
    if (pid_ <= 0 || finished_) return;
    int status = 0;
    if (waitpid(pid_, &status, block ? 0 : WNOHANG) == pid_) {
        finished_ = true;
        status_ = status;
    }
}

bool PtyProgram::wait_exit(int timeout_ms) {
    long deadline = now_ms() + timeout_ms;
    // Output is read during the wait because a program blocked on a full pty would never get to
    // its exit.
    while (!finished_ && now_ms() < deadline) {
        read_available(20);
        reap(false);
    }
    // Whatever it wrote last is still in the pty: read it all.
    while (read_available(20)) {
    }
    return finished_;
}

// Also -1 while the program still runs; exited() tells the cases apart.
int PtyProgram::exit_code() const { return finished_ && WIFEXITED(status_) ? WEXITSTATUS(status_) : -1; }

int PtyProgram::term_signal() const { return finished_ && WIFSIGNALED(status_) ? WTERMSIG(status_) : 0; }

std::string PtyProgram::text(int row, int col, int width) const {
    std::string cells;
    for (int c = col; c < col + width && c < cols_; ++c) cells += cell(row, c).glyph;
    return cells;
}

std::string PtyProgram::row_text(int row) const { return text(row, 0, cols_); }

std::string PtyProgram::screen_text() const {
    std::string text;
    for (int row = 0; row < rows_; ++row) text += row_text(row) + "\n";
    return text;
}

CellView PtyProgram::cell(int row, int col) const {
    CellView view;
    VTermScreenCell cell{};
    // A position off the screen gives the default view, whose glyph is empty rather than " ".
    if (!vterm_screen_get_cell(screen_, VTermPos{row, col}, &cell)) return view;
    view.glyph.clear();
    if (cell.chars[0] != 0) view.code_point = cell.chars[0];
    // A cell holds a base character and its combining marks, ended by a zero unless the array is
    // full; code_point keeps only the first.
    for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && cell.chars[i]; ++i)
        utf8_append(view.glyph, cell.chars[i]);
    if (view.glyph.empty()) view.glyph.push_back(' ');
    view.fg = colour_index(cell.fg, true);
    view.bg = colour_index(cell.bg, false);
    view.bold = cell.attrs.bold;
    view.underline = cell.attrs.underline != 0;
    view.blink = cell.attrs.blink;
    view.reverse = cell.attrs.reverse;
    view.italic = cell.attrs.italic;
    return view;
}

// Emulator and pty must agree on the size, or the program would draw for a different screen than
// the one cell() reads. Setting it on the pty makes the kernel send SIGWINCH if it changed.
void PtyProgram::resize(int rows, int cols) {
    rows_ = rows;
    cols_ = cols;
    vterm_set_size(vt_, rows, cols);
    winsize size{};
    size.ws_row = std::uint16_t(rows);
    size.ws_col = std::uint16_t(cols);
    ioctl(master_, TIOCSWINSZ, &size);
}

void PtyProgram::kill_with(int signal_number) {
    if (pid_ > 0 && !finished_) ::kill(pid_, signal_number);
}

termios PtyProgram::modes() const {
    termios now{};
    tcgetattr(slave_, &now);
    return now;
}

// Compared field by field, so padding and the line speeds play no part.
bool PtyProgram::modes_restored() const {
    termios now = modes();
    return now.c_iflag == initial_modes_.c_iflag && now.c_oflag == initial_modes_.c_oflag &&
           now.c_lflag == initial_modes_.c_lflag && now.c_cflag == initial_modes_.c_cflag &&
           std::memcmp(now.c_cc, initial_modes_.c_cc, sizeof now.c_cc) == 0;
}

}  // namespace quorin::test
