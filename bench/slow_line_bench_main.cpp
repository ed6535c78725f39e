// SPDX-License-Identifier: MIT
// quorin-bench-slow-line: the editor on a slow line (ten bits a byte, as a serial line). A
// change with its opening effect is measured by the bytes written and the time until the last
// of them reached the screen, against the same change made by the editor with its effects off
// (QUORIN_NO_EFFECTS=1) through the same line, the change in one step: the goal is the time
// with the effect at most 1.1 times that (1.2 when the line slows down after the banner).
//
// The sessions: at 9600 bit/s from the start (the banner's frames show the editor the pace):
// the banner's key to page 1, the largest effect, and PgDn to page 2; at 2400 bit/s from page
// 1 on (page 1 drawn at full speed, then a repaint, Ctrl-L, through the slow line): PgDn; and a
// line that slows to 2400 bit/s after the banner was drawn at full speed: the banner's key to
// page 1, and then PgDn.
//
// Usage: quorin-bench-slow-line [--quick] [--editor PATH]
//   --quick   for CI: PgDn at 9600 bit/s only, page 1 drawn at full speed
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "editor_bench_args.h"
#include "pty_screens.h"
#include "support/editor_screens.h"
#include "support/pty_harness.h"
#include "support/temp_dir.h"

namespace {

using namespace quorin;
using test::PtyProgram;
using test::WAIT_MS;
using Settings = bench::EditorBenchArgs;

constexpr int LONG_WAIT_MS = 60000;  // the banner through 2400 bit/s takes some 20 s
// Output has ended once nothing has come for this long (a line at 2400 bit/s carries a byte
// every 4 ms, so a terminal behind would still be receiving).
constexpr int QUIET_MS = 400;
constexpr double GOAL = 1.1;
constexpr double SLOWED_GOAL = 1.2;  // the line slows down after the editor measured it fast

struct Step {
    std::size_t bytes = 0;
    double ms = 0;
    bool done = false;
};

// The clock: row 1, columns 69-76 (and the cursor just after it, once its last digit is written).
bool in_clock(int row, int col) { return row == 1 && col >= 69 && col <= 77; }

// What the screen shows, the clock left out: it ticks on its own. A tick may take the cursor to
// the clock and back; meanwhile the cursor counts as where it was before, so that a tick after
// the step's change does not make the step seem to end with the tick.
std::string screen_without_clock(const PtyProgram& run, std::string& cursor) {
    if (!in_clock(run.cursor_row(), run.cursor_col()))
        cursor = std::to_string(run.cursor_row()) + "," + std::to_string(run.cursor_col()) +
                 (run.cursor_shown() ? "+" : "-");
    std::string shown = cursor;
    for (int row = 0; row < SCREEN_ROWS; ++row)
        for (int col = 0; col < SCREEN_COLS; ++col) {
            if (in_clock(row, col)) continue;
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
    std::string cursor;
    std::vector<Shot> shots = {{start, before, screen_without_clock(run, cursor)}};
    while (PtyProgram::clock_us() - std::max(start, run.last_output_us()) < QUIET_MS * 1000LL) {
        std::size_t seen = run.output().size();
        run.pump(2);
        if (run.output().size() != seen)
            shots.push_back({run.last_output_us(), run.output().size(), screen_without_clock(run, cursor)});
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

// How a session meets the line: from its start, once page 1 is drawn (then shown the pace by a
// repaint), or once the banner is drawn.
enum class Slows { FROM_START, AFTER_PAGE1, AFTER_BANNER };

struct EditorRun {
    Step page1, page2;  // the banner's key to page 1 (not measured after page 1); PgDn to page 2
    std::string failure;
};

// The editor on the line, its effects on or off.
EditorRun editor_on_line(const Settings& settings, long bits_per_second, Slows slows, bool effects) {
    EditorRun result;
    test::TempDir dir;
    PtyProgram::Options options;
    options.program = settings.editor;
    options.cwd = dir.path();
    if (!effects) options.env = {{"QUORIN_NO_EFFECTS", "1"}};
    PtyProgram run(options);
    if (slows == Slows::FROM_START) run.throttle(bits_per_second);
    if (!test::editor_banner_waits(run, LONG_WAIT_MS)) {
        result.failure = "the banner did not show";
        return result;
    }
    bench::settle(run, QUIET_MS);
    if (slows == Slows::AFTER_PAGE1) {
        run.send("x");
    } else {
        after_a_tick(run);
        result.page1 = through_line(run, bits_per_second, [&] { run.send("x"); });
    }
    if (!test::editor_page_waits(run, " 1", 4, 22, LONG_WAIT_MS)) {
        result.failure = "page 1 did not show:\n" + run.screen_text();
        return result;
    }
    bench::settle(run);
    if (slows == Slows::AFTER_PAGE1) {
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
    bench::save_and_leave(run, WAIT_MS);
    return result;
}

struct Session {
    const char* line;  // how the row names the line
    long bits_per_second;
    Slows slows;
    double goal;
};

}  // namespace

int main(int argc, char** argv) {
    Settings settings;
    if (!bench::read_editor_bench_args(argc, argv, settings, "[--quick] [--editor PATH]")) return 2;
    std::vector<Session> sessions = {{"9600", 9600, Slows::FROM_START, GOAL}};
    if (settings.quick) sessions = {{"9600", 9600, Slows::AFTER_PAGE1, GOAL}};
    if (!settings.quick) {
        sessions.push_back({"2400", 2400, Slows::AFTER_PAGE1, GOAL});
        sessions.push_back({"2400 after the banner", 2400, Slows::AFTER_BANNER, SLOWED_GOAL});
    }
    std::printf("Changes with their effect through a slow line, against the same change in one step (no effects)\n");
    std::printf("  %-22s %-22s %8s %9s %10s %11s %7s %4s\n", "step", "bit/s", "effect B", "effect ms",
                "one-step B", "one-step ms", "ratio", "met");
    for (const Session& session : sessions) {
        EditorRun with = editor_on_line(settings, session.bits_per_second, session.slows, true);
        EditorRun without = with.failure.empty()
                                ? editor_on_line(settings, session.bits_per_second, session.slows, false)
                                : EditorRun{};
        for (const EditorRun* run : {&with, &without}) {
            if (run->failure.empty()) continue;
            std::fprintf(stderr, "editor run failed at %s bit/s: %s\n", session.line, run->failure.c_str());
            return 1;
        }
        struct {
            const char* name;
            const Step &step, &reference;
        } rows[] = {{"banner key to page 1", with.page1, without.page1}, {"PgDn to page 2", with.page2, without.page2}};
        for (const auto& row : rows) {
            if (!row.step.done) continue;
            double ratio = row.reference.ms > 0 ? row.step.ms / row.reference.ms : 0;
            std::printf("  %-22s %-22s %8zu %9.0f %10zu %11.0f %7.2f %4s\n", row.name, session.line, row.step.bytes,
                        row.step.ms, row.reference.bytes, row.reference.ms, ratio,
                        ratio <= session.goal ? "yes" : "no");
        }
    }
    return 0;
}
