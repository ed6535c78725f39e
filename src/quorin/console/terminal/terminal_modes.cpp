// SPDX-License-Identifier: MIT
#include <quorin/console/terminal/terminal_modes.h>

#include <cerrno>
#include <csignal>
#include <termios.h>
#include <unistd.h>

namespace quorin {
namespace {

// Alternate screen, default rendition, cleared, no automatic margins (so the last cell of the
// screen never scrolls it), pastes bracketed (so pasted text is never taken for keys).
constexpr char ENTER_BYTES[] = "\x1b[?1049h\x1b[0m\x1b[H\x1b[2J\x1b[?7l\x1b[?2004h";
// Everything put back: rendition, the ordinary character set (after a frame cut short in
// line drawing), pastes, margins, the normal screen, the cursor. The screen is cleared in the
// default rendition before the alternate screen is left: a terminal without one (screen with
// its alternate screen off) would otherwise keep the program's picture under the shell, or a
// screen filled with the last background. Rendition, character set and cursor are set once
// more after leaving it: a terminal that keeps one saved cursor for both screens brings back,
// on leaving the alternate screen, whatever the renderer saved there last (ESC 7): its pen, its
// character set, the cursor hidden or not.
constexpr char RESTORE_BYTES[] =
    "\x1b[0m\x0f\x1b(B\x1b[H\x1b[2J\x1b[?2004l\x1b[?7h\x1b[?1049l\x1b[0m\x0f\x1b(B\x1b[?25h";

// Mouse reporting, when the program asks for it: presses and releases (1000), moves with a
// button held (1002), in the SGR form (1006). The UTF-8 (1005) and urxvt (1015) forms, which
// another program may have left on, are switched off, so that a terminal that knows the SGR
// form sends it alone. Off again, all three, whenever the terminal is given back.
constexpr char MOUSE_ON_BYTES[] = "\x1b[?1005l\x1b[?1015l\x1b[?1000h\x1b[?1002h\x1b[?1006h";
constexpr char MOUSE_OFF_BYTES[] = "\x1b[?1006l\x1b[?1002l\x1b[?1000l";

// Every signal whose default action ends the program, apart from SIGKILL, SIGPIPE and SIGXFSZ
// (ignored instead) and the real-time signals (added at run time).
constexpr int ENDING_SIGNALS[] = {
    SIGHUP,  SIGINT,  SIGQUIT, SIGILL,    SIGTRAP, SIGABRT, SIGBUS, SIGFPE,
    SIGUSR1, SIGSEGV, SIGUSR2, SIGALRM,   SIGTERM, SIGXCPU, SIGVTALRM, SIGPROF,
    SIGIO,   SIGSYS,
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
#ifdef SIGPWR
    SIGPWR,
#endif
#ifdef SIGEMT
    SIGEMT,
#endif
};

// Room for the handlers when the program's own stack is used up. Static: a crash must not
// depend on the allocator.
constexpr std::size_t ALTERNATE_STACK_BYTES = 64 * 1024;
alignas(16) char alternate_stack[ALTERNATE_STACK_BYTES];

// State the handlers read: set up before the terminal is taken, never changed while it is,
// apart from the two marks.
termios saved_modes{};
termios raw_modes{};
bool stop_is_handled = false;
bool mouse_reporting = false;
volatile sig_atomic_t terminal_taken = 0;
volatile sig_atomic_t terminal_changed_mark = 0;

// Writes one of the byte strings above, without its terminating NUL. Safe in a signal handler.
template <std::size_t N>
void write_constant(const char (&bytes)[N]) {
    terminal_write(bytes, N - 1);
}

// The terminal counts as taken until everything is back, so that a signal arriving in the
// middle of a normal leave does the whole restore again (it is harmless twice) before the
// signal ends the program.
void give_back() {
    if (!terminal_taken) return;
    if (mouse_reporting) write_constant(MOUSE_OFF_BYTES);
    write_constant(RESTORE_BYTES);
    // At once, not after draining: a stalled terminal must not hold up the way out.
    tcsetattr(STDIN_FILENO, TCSANOW, &saved_modes);
    terminal_taken = 0;
}

// The modes of a taken terminal, after the raw input.
void enter_modes() {
    write_constant(ENTER_BYTES);
    if (mouse_reporting) write_constant(MOUSE_ON_BYTES);
}

void take_again() {
    tcsetattr(STDIN_FILENO, TCSANOW, &raw_modes);
    enter_modes();
    terminal_taken = 1;
    terminal_changed_mark = 1;
}

extern "C" void on_ending_signal(int signal_number) {
    give_back();
    // The signal's own action ends the program (with a core for crashes) once this handler
    // returns: it stays blocked until then.
    std::signal(signal_number, SIG_DFL);
    std::raise(signal_number);
}

extern "C" void on_window_change(int) { terminal_changed_mark = 1; }

// A continue after a stop the program could not see coming (SIGSTOP): whoever had the terminal
// meanwhile may have changed its modes and what it shows, so it is taken again and repainted.
// After a stop of its own the terminal was given back, and on_stop takes it again.
extern "C" void on_continue(int) {
    int saved_errno = errno;
    if (terminal_taken) take_again();
    errno = saved_errno;
}

// A stop, from the suspend key or from outside: the shell gets its terminal back while the
// program is stopped, and the program takes it again once continued. The stop itself is the
// signal's default action, so the system decides as for any program whether it may happen.
extern "C" void on_stop(int) {
    int saved_errno = errno;
    bool was_taken = terminal_taken;
    give_back();
    struct sigaction stop_default {}, ours{};
    stop_default.sa_handler = SIG_DFL;
    sigemptyset(&stop_default.sa_mask);
    sigaction(SIGTSTP, &stop_default, &ours);
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, SIGTSTP);
    std::raise(SIGTSTP);
    sigprocmask(SIG_UNBLOCK, &stop, nullptr);  // stopped here until continued
    sigprocmask(SIG_BLOCK, &stop, nullptr);
    sigaction(SIGTSTP, &ours, nullptr);
    if (was_taken) take_again();
    errno = saved_errno;
}

bool ignored_at_start(int signal_number) {
    struct sigaction now {};
    return sigaction(signal_number, nullptr, &now) == 0 && now.sa_handler == SIG_IGN;
}

void handle(int signal_number, void (*handler)(int), int flags) {
    if (ignored_at_start(signal_number)) return;
    struct sigaction action {};
    sigemptyset(&action.sa_mask);
    action.sa_handler = handler;
    action.sa_flags = flags;
    sigaction(signal_number, &action, nullptr);
}

}  // namespace

void terminal_write(const char* bytes, std::size_t length) {
    while (length > 0) {
        ssize_t n = write(STDOUT_FILENO, bytes, length);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;  // the terminal is gone; nothing more can be shown
        bytes += n;
        length -= std::size_t(n);
    }
}

void terminal_signals_install() {
    stack_t stack{};
    stack.ss_sp = alternate_stack;
    stack.ss_size = sizeof alternate_stack;
    sigaltstack(&stack, nullptr);
    for (int s : ENDING_SIGNALS) handle(s, on_ending_signal, SA_ONSTACK);
    for (int s = SIGRTMIN; s <= SIGRTMAX; ++s) handle(s, on_ending_signal, SA_ONSTACK);
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGXFSZ, SIG_IGN);
    // No SA_RESTART: a wait wakes up to redraw.
    handle(SIGWINCH, on_window_change, 0);
    handle(SIGCONT, on_continue, 0);
    stop_is_handled = !ignored_at_start(SIGTSTP);
    handle(SIGTSTP, on_stop, 0);
}

bool terminal_take(bool mouse) {
    if (tcgetattr(STDIN_FILENO, &saved_modes) != 0) return false;
    raw_modes = saved_modes;
    // Raw input: every key reaches the program, Ctrl-C, Ctrl-Z and Ctrl-S included, nothing
    // echoed.
    cfmakeraw(&raw_modes);
    raw_modes.c_cc[VMIN] = 1;
    raw_modes.c_cc[VTIME] = 0;
    if (tcsetattr(STDIN_FILENO, TCSADRAIN, &raw_modes) != 0) return false;
    mouse_reporting = mouse;
    terminal_taken = 1;
    enter_modes();
    terminal_changed_mark = 1;  // measure the terminal before the first picture
    return true;
}

void terminal_give_back() { give_back(); }

bool terminal_changed() {
    if (!terminal_changed_mark) return false;
    terminal_changed_mark = 0;
    return true;
}

void terminal_suspend() {
    // The whole job stops, as with the suspend key of a terminal in its normal modes.
    if (stop_is_handled) kill(0, SIGTSTP);
}

}  // namespace quorin
