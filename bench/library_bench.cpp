// SPDX-License-Identifier: MIT
// quorin-bench-library: the cost of output through overlapping windows and of a form
// keystroke, headless, side by side with ncurses doing the same work (its panel and form
// libraries, a terminal of /dev/null opened with newterm). Both sides bring the screen to
// terminal bytes at the same points: this layer through the presenter's renderer, ncurses
// through doupdate. After Google Benchmark's own table the program prints, per benchmark,
// ncurses' time over this layer's (above 1: this layer is faster).
//
// Usage: quorin-bench-library [--quick] [Google Benchmark flags]
//   --quick   a short run for CI (each benchmark for about 10 ms)
// The status is 1 when any benchmark failed (a form that did not end as scripted).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include <quorin/console/keyboard.h>
#include <quorin/console/pc.h>
#include <quorin/console/screen.h>
#include <quorin/console/terminal/renderer.h>
#include <quorin/entry/form.h>
#include "library_bench.h"
#include <quorin/output/char_path.h>
#include "support/fixture.h"
#include <quorin/window/stack.h>
#include <quorin/window/table.h>

namespace quorin::bench {
namespace {

constexpr std::uint16_t BOXED = WIN_BORDER | WIN_SHOWN;
constexpr std::int16_t TEXT_ATTR = 0x1E;

// Brings the virtual PC's screen to terminal bytes, as the terminal presenter does whenever the
// program waits, and writes them, as ncurses' side does, to /dev/null; the bytes are counted.
struct TerminalSink {
    TerminalShadow shadow;
    TerminalTraits traits;
    std::string out;
    std::size_t bytes = 0;
    int null_fd = open("/dev/null", O_WRONLY | O_CLOEXEC);
    TerminalSink() = default;
    TerminalSink(const TerminalSink&) = delete;
    TerminalSink& operator=(const TerminalSink&) = delete;
    ~TerminalSink() { close(null_fd); }
    void flush() {
        out.clear();
        const Frame frame{pc.video.data(), pc.cursor_row, pc.cursor_col};
        render_frame(shadow, frame, ColourMode::COLOURS_256, out, traits);
        if (!out.empty() && write(null_fd, out.data(), out.size()) < 0) std::perror("/dev/null");
        bytes += out.size();
    }
};

// A presenter that flushes the screen each time the program waits and then hands it the next
// key of a script, as a typist slower than the program would: a key arrives only once the
// program has asked twice (the first "no" of a draining loop gets no key).
class ScriptPresenter : public Presenter {
public:
    TerminalSink sink;
    std::vector<KeyCode> script;
    std::size_t next = 0;

    void poll_input(bool again) override {
        sink.flush();
        if (again) feed();
    }
    void wait_input() override {
        sink.flush();
        feed();
    }
    void sleep(long) override { sink.flush(); }
    void ring_bell() override {}
    void leave() override { sink.flush(); }

private:
    void feed() {
        if (next >= script.size()) return;
        KeyCode key = script[next++];
        if (key >= 256) {
            pc.input.push_back(0);
            pc.input.push_back(std::uint8_t(key - 256));
        } else {
            pc.input.push_back(std::uint8_t(key));
        }
    }
};

void start_layer() {
    test::reset_everything();
    screen_open(0);
}

std::int16_t create(const Box& box, std::uint16_t flags, std::int16_t scheme) {
    return win_create(std::int16_t(box.top), std::int16_t(box.left), std::int16_t(box.bottom),
                      std::int16_t(box.right), nullptr, flags, 0, 0, scheme, ' ');
}

void put_char_half_covered(benchmark::State& state) {
    start_layer();
    std::int16_t text = create(TEXT_WINDOW, BOXED | WIN_SCROLL, 1);
    for (const Box& cover : COVERS) create(cover, BOXED, 2);
    TerminalSink sink;
    sink.flush();
    int next = 0;
    for (auto _ : state) {
        for (int line = 0; line < TEXT_LINES; ++line) {
            for (int i = 0; i < TEXT_WIDTH; ++i, ++next) win_put_char(text, std::int16_t('!' + next % 94), TEXT_ATTR);
            sink.flush();
        }
    }
    state.SetItemsProcessed(state.iterations() * TEXT_CHARS);
    state.counters["bytes_per_iter"] = double(sink.bytes) / double(state.iterations());
    test::reset_everything();
}

void compose_ten_windows(benchmark::State& state) {
    start_layer();
    std::int16_t windows[STACKED];
    for (int i = 0; i < STACKED; ++i) windows[i] = create(stacked_window(i), BOXED, std::int16_t(i));
    TerminalSink sink;
    sink.flush();
    int next = 0;
    for (auto _ : state) {
        // One changed cell in each window, then every window composed and written out.
        for (std::int16_t w : windows) {
            const WindowRecord& win = WindowTable[w];
            std::size_t at = std::size_t(next % win.buf_rows) * std::size_t(win.buf_cols) + std::size_t(next % win.buf_cols);
            win.buffer[at] = Cell{std::uint8_t('A' + next % 26), std::uint8_t(win.text_attr)};
        }
        ++next;
        recompose_all(0);
        for (std::int16_t w : windows) win_refresh(w);
        sink.flush();
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["bytes_per_iter"] = double(sink.bytes) / double(state.iterations());
    test::reset_everything();
}

void form_keystroke(benchmark::State& state) {
    start_layer();
    std::int16_t w = create(FORM_WINDOW, BOXED, 3);
    FieldList* form = form_new(FORM_FIELDS);
    char values[FORM_FIELDS][FORM_FIELD_WIDTH + 1];
    ScriptPresenter presenter;
    for (int i = 0; i < FORM_KEYS; ++i) presenter.script.push_back(i % 2 == 0 ? KeyCode('a' + i / 2 % 26) : KC_LEFT);
    presenter.script.push_back(KC_ESC);
    pc.presenter = &presenter;
    for (auto _ : state) {
        for (int f = 0; f < FORM_FIELDS; ++f) {
            std::snprintf(values[f], sizeof values[f], "%-*s", FORM_FIELD_WIDTH, "");
            form_add_field(*form, w, std::int16_t(1 + 2 * f), FORM_FIELD_COL, values[f], nullptr, nullptr,
                           "Type something", 0, -1, -1);
        }
        presenter.next = 0;
        if (form_run(*form) != 27) state.SkipWithError("the form did not end on Esc");
    }
    state.SetItemsProcessed(state.iterations() * FORM_KEYS);
    state.counters["bytes_per_key"] = double(presenter.sink.bytes) / double(state.iterations() * FORM_KEYS);
    pc.presenter = nullptr;
    test::reset_everything();
}

// Keeps each run's time per iteration, by name, besides printing the usual table.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    RatioReporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_ColorTabular : OO_Tabular) {}
    std::map<std::string, double> seconds_per_iteration;
    bool failed = false;
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
            if (run.error_occurred)
                failed = true;
            else if (run.run_type == Run::RT_Iteration && run.iterations > 0)
                seconds_per_iteration[run.benchmark_name()] = run.real_accumulated_time / double(run.iterations);
    }
};

void print_ratios(const RatioReporter& reporter) {
    std::printf("\nncurses time / this layer's time (above 1: this layer is faster)\n");
    for (const auto& [name, ours] : reporter.seconds_per_iteration) {
        if (name.rfind("quorin/", 0) != 0) continue;
        std::string work = name.substr(7);
        auto theirs = reporter.seconds_per_iteration.find("ncurses/" + work);
        if (theirs == reporter.seconds_per_iteration.end()) continue;
        std::printf("  %-24s %8.2f   (%.3f us vs %.3f us per iteration)\n", work.c_str(), theirs->second / ours,
                    ours * 1e6, theirs->second * 1e6);
    }
}

}  // namespace
}  // namespace quorin::bench

int main(int argc, char** argv) {
    using namespace quorin::bench;
    // --quick stands for Google Benchmark's own flag, so that CI need not know its spelling.
    std::vector<char*> args(argv, argv + argc);
    char quick[] = "--benchmark_min_time=0.01";
    for (char*& arg : args)
        if (std::string(arg) == "--quick") arg = quick;
    argc = int(args.size());
    argv = args.data();
    benchmark::RegisterBenchmark("quorin/put_char_half_covered", put_char_half_covered);
    benchmark::RegisterBenchmark("quorin/compose_ten_windows", compose_ten_windows);
    benchmark::RegisterBenchmark("quorin/form_keystroke", form_keystroke);
    register_ncurses_benchmarks();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    print_ratios(reporter);
    return reporter.failed ? 1 : 0;
}
