// SPDX-License-Identifier: MIT
// quorin-bench-slow-line: the editor on a slow line. Page 1 is drawn at full speed; then the
// terminal takes output at 9600 or 2400 bit/s (ten bits a byte, as a serial line), PgDn goes to
// page 2 with its opening effect, and the program measures the bytes written and the time until
// the last of them reached the screen. The same change drawn in one step (page 1, then page 2,
// as the editor showed them, replayed through the presenter alone) is measured through the same
// line: the goal is the editor's time at most 1.1 times that.
//
// At 9600 bit/s, unless quick, the whole session is on the line, and the banner's key to page
// 1 (its opening effect, the largest) is measured as well.
//
// Usage: quorin-bench-slow-line [--quick] [--editor PATH] [--replay PATH]
//   --quick   for CI: PgDn at 9600 bit/s only, page 1 drawn at full speed
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "editor_bench_args.h"
#include "pty_screens.h"
#include "screen_frames.h"
#include "support/editor_screens.h"
#include "support/pty_harness.h"
#include "support/temp_dir.h"

namespace {

using namespace quorin;
using bench::ScreenFrame;
using test::PtyProgram;
using test::WAIT_MS;
using Settings = bench::EditorBenchArgs;

constexpr int LONG_WAIT_MS = 60000;  // the banner through 2400 bit/s takes some 20 s
// Output has ended once nothing has come for this long (a line at 2400 bit/s carries a byte
// every 4 ms, so a terminal behind would still be receiving).
constexpr int QUIET_MS = 400;
constexpr double GOAL = 1.1;

struct Step {
    std::size_t bytes = 0;
    double ms = 0;
    bool done = false;
};

// What the screen shows, the clock (row 1, columns 69-76) left out: it ticks on its own.
std::string screen_without_clock(const PtyProgram& run) {
    std::string shown = std::to_string(run.cursor_row()) + "," + std::to_string(run.cursor_col()) +
                        (run.cursor_shown() ? "+" : "-");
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

// Waits for the clock to turn and for what that sent, so that a step started now has as few
// ticks in it as may be.
void after_a_tick(PtyProgram& run) {
    std::string clock = run.text(1, 69, 8);
    run.wait_for([&] { return run.text(1, 69, 8) != clock; }, 2500);
    bench::settle(run, 50);
}

struct EditorRun {
    Step page1, page2;                // the banner's key to page 1; PgDn to page 2
    std::vector<ScreenFrame> frames;  // the banner, page 1, page 2 as shown
    std::string failure;
};

// The editor on the line. `whole_session`: from its start, so its first frames show it the
// line's pace, and the banner's key to page 1 is measured too; else page 1 is drawn at full
// speed and a repaint (Ctrl-L) shows the editor the pace before PgDn.
EditorRun editor_on_line(const Settings& settings, long bits_per_second, bool whole_session) {
    EditorRun result;
    test::TempDir dir;
    PtyProgram::Options options;
    options.program = settings.editor;
    options.cwd = dir.path();
    PtyProgram run(options);
    if (whole_session) run.throttle(bits_per_second);
    if (!test::editor_banner_waits(run, LONG_WAIT_MS)) {
        result.failure = "the banner did not show";
        return result;
    }
    bench::settle(run, QUIET_MS);
    if (whole_session) {
        after_a_tick(run);
        result.frames.push_back(bench::capture(run));
        result.page1 = through_line(run, bits_per_second, [&] { run.send("x"); });
    } else {
        run.send("x");
    }
    if (!test::editor_page_waits(run, " 1", 4, 22, LONG_WAIT_MS)) {
        result.failure = "page 1 did not show:\n" + run.screen_text();
        return result;
    }
    bench::settle(run);
    result.frames.push_back(bench::capture(run));
    if (!whole_session) {
        run.throttle(bits_per_second);
        run.send("\x0c");
        bench::settle(run, QUIET_MS);
    }
    after_a_tick(run);
    result.page2 = through_line(run, bits_per_second, [&] { run.send_key(KC_PGDN); });
    if (!test::editor_page_waits(run, "15", 14, 15, 0)) {
        result.failure = "page 2 did not show:\n" + run.screen_text();
        return result;
    }
    result.frames.push_back(bench::capture(run));
    bench::save_and_leave(run, WAIT_MS);
    return result;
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
    if (!bench::read_editor_bench_args(argc, argv, settings, "[--quick] [--editor PATH] [--replay PATH]")) return 2;
    std::vector<long> rates = {9600};
    if (!settings.quick) rates.push_back(2400);
    std::printf("Changes with their effect through a slow line, against the same change in one step\n");
    std::printf("  %-22s %6s %10s %10s %11s %11s %7s %4s\n", "step", "bit/s", "editor B", "editor ms",
                "one-step B", "one-step ms", "ratio", "met");
    for (long rate : rates) {
        // The banner waits 20 s for its key; at 2400 bit/s it takes about that long to arrive.
        const bool whole_session = !settings.quick && rate >= 9600;
        EditorRun editor = editor_on_line(settings, rate, whole_session);
        if (!editor.failure.empty()) {
            std::fprintf(stderr, "editor run failed at %ld bit/s: %s\n", rate, editor.failure.c_str());
            return 1;
        }
        struct {
            const char* name;
            const Step& step;
        } rows[] = {{"banner key to page 1", editor.page1}, {"PgDn to page 2", editor.page2}};
        for (std::size_t r = whole_session ? 0 : 1; r < 2; ++r) {
            std::size_t from = whole_session ? r : 0;  // frames: the banner first when it was measured
            Step reference = one_step(settings, rate, {editor.frames[from], editor.frames[from + 1]});
            if (!reference.done) {
                std::fprintf(stderr, "one-step replay failed at %ld bit/s\n", rate);
                return 1;
            }
            const Step& step = rows[r].step;
            double ratio = reference.ms > 0 ? step.ms / reference.ms : 0;
            std::printf("  %-22s %6ld %10zu %10.0f %11zu %11.0f %7.2f %4s\n", rows[r].name, rate, step.bytes, step.ms,
                        reference.bytes, reference.ms, ratio, ratio <= GOAL ? "yes" : "no");
        }
    }
    return 0;
}
