// quorin-bench-slow-line: the editor on a slow line. Page 1 is drawn at full speed; then the
// terminal takes output at 9600 or 2400 bit/s (ten bits a byte, as a serial line), PgDn goes to
// page 2 with its opening effect, and the program measures the bytes written and the time until
// the last of them reached the screen. The same change drawn in one step (page 1, then page 2,
// as the editor showed them, replayed through the presenter alone) is measured through the same
// line: the goal is the editor's time at most 1.1 times that.
//
// Usage: quorin-bench-slow-line [--quick] [--editor PATH] [--replay PATH]
//   --quick   9600 bit/s only, for CI
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "pty_screens.h"
#include "screen_frames.h"
#include "support/pty_harness.h"
#include "support/temp_dir.h"

#ifndef QUORIN_BUILD_DIR
#error "QUORIN_BUILD_DIR must name the build directory that holds quorincfg"
#endif

namespace {

using namespace quorin;
using bench::ScreenFrame;
using test::PtyProgram;

constexpr int WAIT_MS = 8000;
// Output has ended once nothing has come for this long (a line at 2400 bit/s carries a byte
// every 4 ms, so a terminal behind would still be receiving).
constexpr int QUIET_MS = 400;
constexpr double GOAL = 1.1;

struct Settings {
    bool quick = false;
    std::string editor = QUORIN_BUILD_DIR "/quorincfg";
    std::string replay = QUORIN_BUILD_DIR "/quorin-bench-page-replay";
};

struct Step {
    std::size_t bytes = 0;
    double ms = 0;
    bool done = false;
};

// What the screen shows, the clock (row 1, columns 69-76) left out: it ticks on its own.
std::string screen_without_clock(const PtyProgram& run) {
    std::string shown = std::to_string(run.cursor_row()) + "," + std::to_string(run.cursor_col()) +
                        (run.cursor_visible() ? "+" : "-");
    for (int row = 0; row < SCREEN_ROWS; ++row)
        for (int col = 0; col < SCREEN_COLS; ++col) {
            if (row == 1 && col >= 69 && col <= 76) continue;
            test::CellView cell = run.cell(row, col);
            shown += cell.glyph + char(cell.fg) + char(cell.bg);
        }
    return shown;
}

// Throttles the line, runs `act`, and reads the output until none has come for QUIET_MS. The
// step's figures are those of the moment the screen reached what it finally shows: the bytes
// until then and the time from `act`.
template <typename Act>
Step through_line(PtyProgram& run, long bits_per_second, Act act) {
    struct Shot {
        long long us;
        std::size_t bytes;
        std::string screen;
    };
    run.throttle(bits_per_second);
    const std::size_t before = run.output().size();
    const long long start = PtyProgram::clock_us();
    act();
    std::vector<Shot> shots = {{start, before, screen_without_clock(run)}};
    while (PtyProgram::clock_us() - std::max(start, run.last_output_us()) < QUIET_MS * 1000LL) {
        std::size_t seen = run.output().size();
        run.pump(2);
        if (run.output().size() != seen) shots.push_back({run.last_output_us(), run.output().size(), screen_without_clock(run)});
    }
    run.throttle(0);
    std::size_t final_shot = shots.size() - 1;
    while (final_shot > 0 && shots[final_shot - 1].screen == shots.back().screen) --final_shot;
    Step step;
    step.done = true;
    step.bytes = shots[final_shot].bytes - before;
    step.ms = double(shots[final_shot].us - start) / 1000.0;
    return step;
}

// The editor: page 1 at full speed, then PgDn through the line. Records both screens.
Step editor_page_change(const Settings& settings, long bits_per_second, std::vector<ScreenFrame>& frames,
                        std::string& failure) {
    test::TempDir dir;
    PtyProgram::Options options;
    options.program = settings.editor;
    options.cwd = dir.path();
    PtyProgram run(options);
    if (!bench::banner_waits(run, WAIT_MS)) {
        failure = "the banner did not show";
        return {};
    }
    run.send("x");
    if (!bench::page_waits(run, " 1", 4, 22, WAIT_MS)) {
        failure = "page 1 did not show";
        return {};
    }
    bench::settle(run);
    frames = {bench::capture(run)};
    // The line slows down; a repaint (Ctrl-L) shows the editor how fast it now is, as the
    // banner would at the start of a session on that line.
    run.throttle(bits_per_second);
    run.send("\x0c");
    bench::settle(run, QUIET_MS);
    // The step starts right after a tick of the clock, so that as few ticks as may be fall in it.
    std::string clock = bench::cells_text(run, 1, 69, 8);
    run.wait_for([&] { return bench::cells_text(run, 1, 69, 8) != clock; }, 2500);
    bench::settle(run, 50);
    Step step = through_line(run, bits_per_second, [&] { run.send_key(KEY_PGDN); });
    step.done = bench::page_waits(run, "15", 14, 15, 0);
    if (!step.done) failure = "page 2 did not show:\n" + run.screen_text();
    frames.push_back(bench::capture(run));
    run.send_key(27);
    run.wait_for_text("Press Any Key", WAIT_MS, 23);
    run.send("q");
    run.wait_exit(WAIT_MS);
    return step;
}

// The same two screens through the presenter alone: the change in one step.
Step one_step(const Settings& settings, long bits_per_second, const std::vector<ScreenFrame>& frames) {
    test::TempDir dir;
    std::string file = dir.file("frames.txt");
    if (!bench::frames_write(file, frames)) return {};
    PtyProgram::Options options;
    options.program = settings.replay;
    options.args = {"--presenter", file};
    PtyProgram run(options);
    bench::settle(run);
    Step step = through_line(run, bits_per_second, [&] { run.send("k"); });
    run.send("k");
    step.done = run.wait_exit(WAIT_MS) && run.exit_code() == 0;
    return step;
}

}  // namespace

int main(int argc, char** argv) {
    Settings settings;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--quick")
            settings.quick = true;
        else if (arg == "--editor" && i + 1 < argc)
            settings.editor = argv[++i];
        else if (arg == "--replay" && i + 1 < argc)
            settings.replay = argv[++i];
        else {
            std::fprintf(stderr, "usage: %s [--quick] [--editor PATH] [--replay PATH]\n", argv[0]);
            return 2;
        }
    }
    std::vector<long> rates = {9600};
    if (!settings.quick) rates.push_back(2400);
    std::printf("PgDn to page 2 (effect on) through a slow line, against the change in one step\n");
    std::printf("  %-10s %12s %12s %12s %12s %8s %5s\n", "bit/s", "editor B", "editor ms", "one-step B",
                "one-step ms", "ratio", "met");
    bool ok = true;
    for (long rate : rates) {
        std::vector<ScreenFrame> frames;
        std::string failure;
        Step editor = editor_page_change(settings, rate, frames, failure);
        if (!editor.done) {
            std::fprintf(stderr, "editor run failed at %ld bit/s: %s\n", rate, failure.c_str());
            return 1;
        }
        Step reference = one_step(settings, rate, frames);
        if (!reference.done) {
            std::fprintf(stderr, "one-step replay failed at %ld bit/s\n", rate);
            return 1;
        }
        double ratio = reference.ms > 0 ? editor.ms / reference.ms : 0;
        std::printf("  %-10ld %12zu %12.0f %12zu %12.0f %8.2f %5s\n", rate, editor.bytes, editor.ms, reference.bytes,
                    reference.ms, ratio, ratio <= GOAL ? "yes" : "no");
        ok = ok && editor.done && reference.done;
    }
    return ok ? 0 : 1;
}
