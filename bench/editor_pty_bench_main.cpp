// SPDX-License-Identifier: MIT
// quorin-bench-editor: what the editor costs its user, measured in a pseudo-terminal
// (TERM=xterm-256color, 80 x 25), side by side with ncurses where a comparison means something.
//
// The editor runs in a fresh directory (no QUORIN.CNF: it makes a blank one). The program
// counts the bytes the editor writes for: the banner, the first page after the banner's key,
// one clock tick, one typed character, the move from the first field to the second by Down and
// by a click of the mouse on it, and PgDn to page 2 (its explode effect included), and
// records each screen it showed. The same sequence of screens is then replayed, in the same
// run, by quorin-bench-page-replay through ncurses and through the presenter alone, each
// drawing the first screen in full and then making the same changes. On page 2 the program
// measures the delay from writing a key to the pty until the screen shows it, over many keys
// (a character, then Left, so the cursor steps to and fro), the CPU the editor uses while it
// waits in the field and how often it wakes up meanwhile, and its peak resident memory; then
// Esc saves and ends it.
//
// Usage: quorin-bench-editor [--quick] [--dump] [--idle SECONDS] [--editor PATH] [--replay PATH]
//   --quick   a short run for CI: 1 s idle, 50 keys
//   --dump    also write each step's bytes, escaped, to standard error
//   --idle    how long to wait in the field (10 s; 1 s with --quick)
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <quorin/console/cp437.h>
#include <quorin/console/terminal/renderer.h>
#include "editor_bench_args.h"
#include "pty_screens.h"
#include "screen_frames.h"
#include "support/editor_screens.h"
#include "support/pty_harness.h"
#include "support/temp_dir.h"

namespace {

using namespace quorin;
using bench::capture;
using bench::ScreenFrame;
using bench::settle;
using test::PtyProgram;
using test::WAIT_MS;
using Clock = std::chrono::steady_clock;

constexpr int CLOCK_ROW = 1, CLOCK_COL = 69, CLOCK_WIDTH = 8;

struct Settings : bench::EditorBenchArgs {
    bool dump = false;
    int idle = 0;  // seconds; 0: the default of the run
    int idle_seconds() const { return idle > 0 ? idle : quick ? 1 : 10; }
    int latency_keys() const { return quick ? 50 : 1000; }
};

std::string clock_text(const PtyProgram& run) { return run.text(CLOCK_ROW, CLOCK_COL, CLOCK_WIDTH); }

// Waits for the clock to turn to a second that changes only its last digit, and takes in that
// tick's bytes; returns them (0 when no tick came).
std::size_t next_single_digit_tick(PtyProgram& run) {
    for (int attempt = 0; attempt < 3; ++attempt) {
        std::string shown = clock_text(run);
        std::size_t before = run.output().size();
        if (!run.wait_for([&] { return clock_text(run) != shown; }, 2500)) return 0;
        run.pump(20);  // a tick is one write; let any rest of it arrive
        if (clock_text(run).back() != '0') return run.output().size() - before;
    }
    return 0;
}

// Nanoseconds the process has run on a CPU (its one thread), from the scheduler's account.
long long cpu_ns(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/schedstat");
    long long ns = -1;
    in >> ns;
    return ns;
}

// The number on a line of /proc/PID/status: VmHWM, the peak resident set in kB;
// voluntary_ctxt_switches, how often the process gave up the CPU to wait (its wake-ups).
long status_value(pid_t pid, const std::string& key) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(key + ":", 0) == 0) return std::atol(line.c_str() + key.size() + 1);
    return -1;
}

// Writes the bytes from `from` on, control bytes escaped, under a heading.
void dump_bytes(const Settings& settings, const char* name, const PtyProgram& run, std::size_t from) {
    if (!settings.dump) return;
    std::string text;
    for (unsigned char c : run.output().substr(from)) {
        if (c == 0x1B)
            text += "\\e";
        else if (c < 0x20)
            text += "\\x" + std::to_string(c);
        else
            text += char(c);
    }
    std::fprintf(stderr, "--- %s (%zu bytes)\n%s\n", name, run.output().size() - from, text.c_str());
}

// Ends a step that began when the output stood at `before`: lets the rest of its output
// arrive, dumps its bytes under `name`, keeps the screen it left and returns its byte count.
std::size_t end_step(const Settings& settings, const char* name, PtyProgram& run, std::size_t before,
                     std::vector<ScreenFrame>& frames) {
    run.pump(30);
    dump_bytes(settings, name, run, before);
    frames.push_back(capture(run));
    return run.output().size() - before;
}

struct Steps {
    std::size_t first_frame = 0, tick = 0, typed = 0, page_change = 0;
    bool complete = false;
};

struct EditorFigures {
    std::size_t start_to_banner = 0;
    Steps steps;
    std::size_t down_move = 0, click_move = 0;  // field 1 to field 2 of page 1
    std::vector<double> latencies_ms;
    double idle_cpu_s = 0, idle_wall_s = 0;
    long idle_wakeups = 0;
    std::size_t idle_bytes = 0;
    long peak_rss_kb = -1;
    int exit_code = -1;
    std::string failure;
};

// Types `keys` keys into the page-2 field at (row, col): a character, then Left, and so on;
// each key is timed from its write to the pty to the cursor showing its effect.
bool measure_latency(PtyProgram& run, int row, int col, int keys, std::vector<double>& out) {
    for (int i = 0; i < keys; ++i) {
        bool forward = i % 2 == 0;
        int target = forward ? col + 1 : col;
        auto start = Clock::now();
        if (forward)
            run.send(std::string(1, char('a' + (i / 2) % 26)));
        else
            run.send_key(KC_LEFT);
        if (!run.wait_for([&] { return run.cursor_row() == row && run.cursor_col() == target; }, WAIT_MS))
            return false;
        out.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    return true;
}

// The bytes of a move from page 1's first field to its second, each starting right after a clock
// tick: by Down, then (after Up, not counted) by a click of the left button on the second field,
// reported by the terminal in the form the editor asked for. Both leave the cursor at (5, 22).
bool measure_moves(const Settings& settings, PtyProgram& run, EditorFigures& f) {
    auto in_second_field = [&] { return run.cursor_row() == 5 && run.cursor_col() == 22; };
    auto measure = [&](const char* name, const std::function<void()>& move, std::size_t& bytes) {
        next_single_digit_tick(run);
        const std::size_t before = run.output().size();
        move();
        if (!run.wait_for(in_second_field, WAIT_MS)) return false;
        run.pump(30);
        dump_bytes(settings, name, run, before);
        bytes = run.output().size() - before;
        return true;
    };
    if (!measure("editor: Down to the second field", [&] { run.send_key(KC_DOWN); }, f.down_move)) return false;
    run.send_key(KC_UP);
    if (!run.wait_for([&] { return run.cursor_row() == 4; }, WAIT_MS)) return false;
    return measure("editor: a click on the second field", [&] { run.click(5, 22); }, f.click_move);
}

EditorFigures measure_editor(const Settings& settings, const std::string& dir, std::vector<ScreenFrame>& frames) {
    EditorFigures f;
    PtyProgram::Options options;
    options.program = settings.editor;
    options.cwd = dir;
    PtyProgram run(options);
    if (!run.started()) {
        f.failure = "could not start " + settings.editor;
        return f;
    }
    if (!test::editor_banner_waits(run, WAIT_MS)) {
        f.failure = "the banner did not show:\n" + run.screen_text();
        return f;
    }
    settle(run);
    f.start_to_banner = run.output().size();

    // Each step starts right after a clock tick, so that no tick falls into it.
    next_single_digit_tick(run);
    std::size_t before = run.output().size();
    run.send("x");
    if (!test::editor_page_waits(run, " 1", 4, 22, WAIT_MS)) {
        f.failure = "page 1 did not show:\n" + run.screen_text();
        return f;
    }
    f.steps.first_frame = end_step(settings, "editor: first frame of page 1", run, before, frames);

    // The first tick on a page parks the terminal's saved cursor at the clock; the figure is
    // that of every tick after it.
    next_single_digit_tick(run);
    f.steps.tick = next_single_digit_tick(run);
    dump_bytes(settings, "editor: one clock tick", run, run.output().size() - f.steps.tick);
    frames.push_back(capture(run));

    before = run.output().size();
    run.send("a");
    run.wait_for([&] { return run.cursor_col() == 23; }, WAIT_MS);
    f.steps.typed = end_step(settings, "editor: one typed character", run, before, frames);

    if (!measure_moves(settings, run, f)) {
        f.failure = "the move to the second field did not show:\n" + run.screen_text();
        return f;
    }

    before = run.output().size();
    run.send_key(KC_PGDN);
    if (!test::editor_page_waits(run, "15", 14, 15, WAIT_MS)) {
        f.failure = "page 2 did not show:\n" + run.screen_text();
        return f;
    }
    f.steps.page_change = end_step(settings, "editor: PgDn to page 2", run, before, frames);
    f.steps.complete = true;

    if (!measure_latency(run, 14, 15, settings.latency_keys(), f.latencies_ms)) {
        f.failure = "a key's effect did not show:\n" + run.screen_text();
        return f;
    }
    settle(run);

    long long cpu_before = cpu_ns(run.pid());
    long switches_before = status_value(run.pid(), "voluntary_ctxt_switches");
    auto wall_before = Clock::now();
    before = run.output().size();
    run.pump(settings.idle_seconds() * 1000);
    f.idle_cpu_s = double(cpu_ns(run.pid()) - cpu_before) / 1e9;
    f.idle_wakeups = status_value(run.pid(), "voluntary_ctxt_switches") - switches_before;
    f.idle_wall_s = std::chrono::duration<double>(Clock::now() - wall_before).count();
    f.idle_bytes = run.output().size() - before;
    f.peak_rss_kb = status_value(run.pid(), "VmHWM");

    if (!bench::save_and_leave(run, WAIT_MS)) {
        f.failure = "the closing line did not show:\n" + run.screen_text();
        return f;
    }
    f.exit_code = run.exit_code();
    return f;
}

// Replays the editor's screens through quorin-bench-page-replay in `mode`; the bytes of each.
Steps measure_replay(const Settings& settings, const std::string& mode, const std::string& frames_file) {
    PtyProgram::Options options;
    options.program = settings.replay;
    options.args = {mode, frames_file};
    options.env = {{"LANG", "C.UTF-8"}, {"LC_ALL", "C.UTF-8"}};
    PtyProgram run(options);
    Steps steps;
    if (!run.started()) return steps;
    steps.first_frame = settle(run);
    std::size_t* rest[] = {&steps.tick, &steps.typed, &steps.page_change};
    for (std::size_t* step : rest) {
        run.send("k");
        *step = settle(run);
    }
    run.send("k");
    steps.complete = run.wait_exit(3000) && run.exit_code() == 0;
    return steps;
}

double percentile(std::vector<double> values, double p) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    auto at = std::size_t(p * double(values.size() - 1) + 0.5);
    return values[std::min(at, values.size() - 1)];
}

void print_row(const char* name, std::size_t editor, std::size_t presenter, std::size_t curses) {
    std::printf("  %-34s %9zu %11zu %9zu %8.2f\n", name, editor, presenter, curses,
                curses ? double(editor) / double(curses) : 0.0);
}

void report(const EditorFigures& f, const Steps& presenter, const Steps& curses, const Settings& settings) {
    std::printf("Bytes written to the pty (TERM=xterm-256color, 80 x 25)\n");
    std::printf("  %-34s %9s %11s %9s %8s\n", "", "editor", "presenter", "ncurses", "ed/nc");
    std::printf("  %-34s %9zu\n", "start to the banner (frame, banner)", f.start_to_banner);
    print_row("first full frame of page 1", f.steps.first_frame, presenter.first_frame, curses.first_frame);
    print_row("one clock tick", f.steps.tick, presenter.tick, curses.tick);
    print_row("one typed character", f.steps.typed, presenter.typed, curses.typed);
    print_row("PgDn to page 2", f.steps.page_change, presenter.page_change, curses.page_change);
    std::printf("  %-34s %9zu\n", "Down to the next field", f.down_move);
    std::printf("  %-34s %9zu\n", "a click on the next field", f.click_move);
    std::printf("  (editor: its own run; presenter and ncurses: the editor's screens replayed; the\n"
                "   editor's first frame follows the banner, the replays' start from an empty screen)\n");
    std::printf("Key to screen over %zu keys: median %.3f ms, p99 %.3f ms, max %.3f ms\n", f.latencies_ms.size(),
                percentile(f.latencies_ms, 0.5), percentile(f.latencies_ms, 0.99),
                f.latencies_ms.empty() ? 0.0 : *std::max_element(f.latencies_ms.begin(), f.latencies_ms.end()));
    double wall = f.idle_wall_s > 0 ? f.idle_wall_s : 1;
    std::printf("Waiting in a field for %.1f s: CPU %.6f s = %.4f %% of one core, %zu bytes written\n", f.idle_wall_s,
                f.idle_cpu_s, 100.0 * f.idle_cpu_s / wall, f.idle_bytes);
    std::printf("  wake-ups (voluntary context switches): %ld = %.2f per second\n", f.idle_wakeups,
                double(f.idle_wakeups) / wall);
    std::printf("Peak resident memory (VmHWM): %ld kB = %.2f MiB\n", f.peak_rss_kb, double(f.peak_rss_kb) / 1024.0);
    std::printf("Editor exit status %d%s\n", f.exit_code, settings.quick ? " (quick run)" : "");
}

}  // namespace

int main(int argc, char** argv) {
    Settings settings;
    auto own_option = [&](const std::string& arg, int& i) {
        if (arg == "--dump")
            settings.dump = true;
        else if (arg == "--idle" && i + 1 < argc)
            settings.idle = std::atoi(argv[++i]);
        else
            return false;
        return true;
    };
    if (!bench::read_editor_bench_args(argc, argv, settings,
                                       "[--quick] [--dump] [--idle SECONDS] [--editor PATH] [--replay PATH]", own_option))
        return 2;
    test::TempDir dir;
    std::vector<ScreenFrame> frames;
    EditorFigures editor = measure_editor(settings, dir.path(), frames);
    if (!editor.failure.empty() || !editor.steps.complete) {
        std::fprintf(stderr, "editor run failed: %s\n", editor.failure.c_str());
        return 1;
    }
    std::string frames_file = dir.file("frames.txt");
    if (!bench::frames_write(frames_file, frames)) {
        std::fprintf(stderr, "cannot write %s\n", frames_file.c_str());
        return 1;
    }
    Steps presenter = measure_replay(settings, "--presenter", frames_file);
    Steps curses = measure_replay(settings, "--ncurses", frames_file);
    report(editor, presenter, curses, settings);
    return editor.exit_code == 0 && presenter.complete && curses.complete ? 0 : 1;
}
