// SPDX-License-Identifier: MIT
// quorin-bench-keys: how soon the editor takes keys that come in bulk, in a pseudo-terminal
// (TERM=xterm-256color, 80 x 25), each run on a fresh blank QUORIN.CNF in page 1's first field,
// the board name (30 characters wide, so that all but the first 30 pasted characters are
// refused with a beep):
//
//   paste    a bracketed paste of N characters (1,000), then Esc: the time from the paste's
//            write until the closing line shows (the paste taken in and the Esc acted on), and
//            from the moment the editor has read the Esc until then;
//   big      a paste of 1 MiB, then Ctrl-C: how long the paste takes to write (as fast as the
//            editor reads), and from the Ctrl-C's write until the editor has ended;
//   flood    10 MB of random bytes (none of them Esc, Ctrl-C, Ctrl-Z or Ctrl-L), then Ctrl-C:
//            the same.
//
// The bytes before the Ctrl-C are written as fast as the editor reads them. Every run gives up
// after --limit seconds (60), writing included, and is then reported as "more than" the limit.
// The end of the editor is seen within 20 ms (the harness's polling).
//
// Usage: quorin-bench-keys [--quick] [--editor PATH] [--paste N] [--limit SECONDS]
//   --quick   a short run for CI: 100 characters, a 64 KiB paste, a 1 MB flood, 10 s limit
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>

#include "editor_bench_args.h"
#include "support/editor_screens.h"
#include "support/pty_harness.h"
#include "support/temp_dir.h"

namespace {

using namespace quorin;
using test::PtyProgram;
using test::WAIT_MS;
using Clock = std::chrono::steady_clock;

constexpr char PASTE_START[] = "\x1b[200~";
constexpr char PASTE_END[] = "\x1b[201~";
constexpr char CTRL_C[] = "\x03";

struct Settings : bench::EditorBenchArgs {
    int paste = 0;  // characters; 0: the run's default
    int limit = 0;  // seconds; 0: the run's default
    int paste_chars() const { return paste > 0 ? paste : quick ? 100 : 1000; }
    int limit_ms() const { return 1000 * (limit > 0 ? limit : quick ? 10 : 60); }
    std::size_t big_paste_bytes() const { return quick ? 64 * 1024 : 1024 * 1024; }
    std::size_t flood_bytes() const { return quick ? 1000 * 1000 : 10 * 1000 * 1000; }
};

double ms_since(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// One figure: milliseconds, or more than the limit.
struct Figure {
    double ms = 0;
    bool over = false;
};

void print_figure(const char* name, const Figure& f, int limit_ms) {
    if (f.over)
        std::printf("  %-58s more than %d ms\n", name, limit_ms);
    else
        std::printf("  %-58s %10.1f ms\n", name, f.ms);
}

// The editor on a blank file, waiting in the board name; null when it did not get there.
std::unique_ptr<PtyProgram> editor_in_first_field(const Settings& settings, const test::TempDir& dir) {
    PtyProgram::Options options;
    options.program = settings.editor;
    options.cwd = dir.path();
    auto run = std::make_unique<PtyProgram>(options);
    if (!run->started() || !run->wait_for_text(test::BANNER_TEXT, WAIT_MS)) return nullptr;
    run->send("x");
    if (!run->wait_for_text(test::FIRST_PROMPT, WAIT_MS, test::PROMPT_ROW)) return nullptr;
    run->pump(200);  // the page's frame and its answer settled
    return run;
}

// Text of `count` bytes cycling through the letters.
std::string letters(std::size_t count) {
    std::string text(count, ' ');
    for (std::size_t i = 0; i < count; ++i) text[i] = char('a' + i % 26);
    return text;
}

// `count` random bytes, none of which the presenter or the editor acts on as a whole key
// (Esc, Ctrl-C, Ctrl-Z, Ctrl-L): keys, control characters and broken UTF-8.
std::string flood(std::size_t count) {
    std::mt19937 random(11);
    std::string bytes;
    bytes.reserve(count);
    while (bytes.size() < count) {
        auto byte = char(random() % 256);
        if (byte != 0x1B && byte != 0x03 && byte != 0x1A && byte != 0x0C) bytes += byte;
    }
    return bytes;
}

// Paste and Esc: until the closing line; and from the Esc's read until then.
bool measure_paste(const Settings& settings, Figure& taken, Figure& esc_after_read) {
    test::TempDir dir;
    auto run = editor_in_first_field(settings, dir);
    if (!run) return false;
    const int limit = settings.limit_ms();
    const auto start = Clock::now();
    bool sent = run->send_within(PASTE_START + letters(std::size_t(settings.paste_chars())) + PASTE_END, limit) &&
                run->send_within("\x1b", limit);
    Clock::time_point esc_read{};
    const bool closing = sent && run->wait_for([&] {
        if (esc_read == Clock::time_point{} && run->typed_taken()) esc_read = Clock::now();
        return run->row_text(test::PROMPT_ROW).find(test::CLOSING_TEXT) != std::string::npos;
    }, std::max(1, limit - int(ms_since(start))));
    taken = {ms_since(start), !closing};
    esc_after_read = {closing && esc_read != Clock::time_point{} ? ms_since(esc_read) : 0, !closing};
    run->send("q");
    run->wait_exit(WAIT_MS);
    return true;
}

// `bytes`, then Ctrl-C: how long the bytes took to write, and from the Ctrl-C's write until
// the editor has ended.
struct Interrupt {
    Figure written, ended;
};

bool measure_interrupt(const Settings& settings, const std::string& bytes, Interrupt& figures) {
    test::TempDir dir;
    auto run = editor_in_first_field(settings, dir);
    if (!run) return false;
    const int limit = settings.limit_ms();
    const auto start = Clock::now();
    const bool written = run->send_within(bytes, limit);
    figures.written = {ms_since(start), !written};
    if (!written) {
        figures.ended.over = true;
        return true;
    }
    const auto interrupted = Clock::now();
    run->send(CTRL_C);
    const bool exited = run->wait_exit(std::max(1, limit - int(ms_since(start))));
    figures.ended = {ms_since(interrupted), !exited};
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    Settings settings;
    auto own_option = [&](const std::string& arg, int& i) {
        if (arg == "--paste" && i + 1 < argc)
            settings.paste = std::atoi(argv[++i]);
        else if (arg == "--limit" && i + 1 < argc)
            settings.limit = std::atoi(argv[++i]);
        else
            return false;
        return true;
    };
    if (!bench::read_editor_bench_args(argc, argv, settings, "[--quick] [--editor PATH] [--paste N] [--limit SECONDS]",
                                       own_option))
        return 2;
    const int limit = settings.limit_ms();
    Figure taken, esc_after_read;
    Interrupt after_paste, in_flood;
    const std::string big_paste = PASTE_START + letters(settings.big_paste_bytes()) + PASTE_END;
    if (!measure_paste(settings, taken, esc_after_read) || !measure_interrupt(settings, big_paste, after_paste) ||
        !measure_interrupt(settings, flood(settings.flood_bytes()), in_flood)) {
        std::fprintf(stderr, "the editor did not reach its first field\n");
        return 1;
    }
    std::printf("Keys in bulk (%s)\n", settings.editor.c_str());
    std::string paste_name = "paste of " + std::to_string(settings.paste_chars()) + " characters and Esc, to the closing line";
    print_figure(paste_name.c_str(), taken, limit);
    print_figure("  of which from the Esc's read", esc_after_read, limit);
    std::string big_name = "a paste of " + std::to_string(settings.big_paste_bytes() / 1024) + " KiB, written";
    print_figure(big_name.c_str(), after_paste.written, limit);
    print_figure("  then Ctrl-C, to the end", after_paste.ended, limit);
    std::string flood_name = std::to_string(settings.flood_bytes() / 1000) + " kB of random bytes, written";
    print_figure(flood_name.c_str(), in_flood.written, limit);
    print_figure("  then Ctrl-C, to the end", in_flood.ended, limit);
    return 0;
}
