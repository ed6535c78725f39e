// SPDX-License-Identifier: MIT
// quorin-bench-cnf-import: how long quorin-cnf takes to check an import, and how much memory,
// for texts that are large in every way an import can be: many members, one setting named over
// and over, one long value, deep nesting, and 16 MiB of the shortest members there are
// ("":0, each a problem). Each is refused (status 2) without the file being opened, so the
// figure is the reading and checking alone, the problems' messages included. Each text is
// checked in this process (the best of three runs) and by build/quorin-cnf itself, run on the
// text in a file (the best of three runs, and the largest resident memory of them). The time
// should grow in proportion to the text, the memory no more than the text's own size.
//
// Usage: quorin-bench-cnf-import [--quick]
//   --quick   texts a tenth of the size, for CI
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <malloc.h>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include <quorin/app/cnf_tool.h>
#include <quorin/app/config_file.h>

namespace {

using namespace quorin;

constexpr char NO_FILE[] = "/nonexistent/QUORIN.CNF";

struct Text {
    const char* what;
    std::string json;
};

std::vector<Text> texts(std::size_t members) {
    std::string distinct = "{", repeated = "{";
    for (std::size_t i = 0; i < members; ++i) {
        const char* comma = i ? "," : "";
        distinct += std::string(comma) + "\"k" + std::to_string(i) + "\":\"x\"";
        repeated += std::string(comma) + "\"board_name\":\"x\"";
    }
    distinct += "}";
    repeated += "}";
    std::size_t long_size = members * 80;  // 16 MiB for 200,000 members
    std::string long_value = "{\"board_name\":\"" + std::string(long_size - 17, 'v') + "\"}";
    std::size_t depth = members * 5;
    std::string nested = "{\"board_name\":" + std::string(depth, '[') + std::string(depth, ']') + "}";
    // "{", then "\"\":0" with a comma before all but the first, then "}": 5 bytes a member.
    std::string empty_names = "{\"\":0";
    for (std::size_t i = 1; i < (long_size - 1) / 5; ++i) empty_names += ",\"\":0";
    empty_names += "}";
    return {{"distinct unknown names", distinct},
            {"one setting named again and again", repeated},
            {"one long value", long_value},
            {"arrays nested deep", nested},
            {"members named \"\" (\"\":0)", empty_names}};
}

// The best of three runs in this process, in seconds; -1 when the import was not refused as
// it must be.
double import_seconds(const std::string& json) {
    const char* argv[] = {"quorin-cnf", "import", "--json", "-", NO_FILE};
    double best = 1e9;
    for (int run = 0; run < 3; ++run) {
        std::istringstream in(json);
        std::ostringstream out, err;
        config_file_reset();
        auto start = std::chrono::steady_clock::now();
        int status = cnf_run(5, argv, in, out, err);
        std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        if (status != EXIT_ERROR) return -1;
        best = std::min(best, took.count());
    }
    return best;
}

// The program beside this one, quorin-cnf.
std::string program_path() {
    char self[4096];
    ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    std::string path(self, std::size_t(std::max<ssize_t>(length, 0)));
    return path.substr(0, path.rfind('/') + 1) + "quorin-cnf";
}

struct ProgramRun {
    double seconds = 1e9;  // the best of three
    long peak_kib = 0;     // the largest resident memory of the three
};

// Runs quorin-cnf on `file` three times; false when a run was not refused with status 2.
bool program_runs(const std::string& program, const std::string& file, ProgramRun& result) {
    for (int run = 0; run < 3; ++run) {
        auto start = std::chrono::steady_clock::now();
        pid_t child = fork();
        if (child == 0) {
            int null = open("/dev/null", O_WRONLY);
            dup2(null, STDOUT_FILENO);
            dup2(null, STDERR_FILENO);
            execl(program.c_str(), "quorin-cnf", "import", "--json", file.c_str(), NO_FILE, nullptr);
            _exit(127);
        }
        int status = 0;
        rusage usage{};
        if (child < 0 || wait4(child, &status, 0, &usage) != child) return false;
        std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        if (!WIFEXITED(status) || WEXITSTATUS(status) != EXIT_ERROR) return false;
        result.seconds = std::min(result.seconds, took.count());
        result.peak_kib = std::max(result.peak_kib, usage.ru_maxrss);
    }
    return true;
}

constexpr std::size_t TEXTS = 5;  // as texts() makes them

// One of the texts, the others let go at once.
Text text_made(std::size_t members, std::size_t index) { return std::move(texts(members)[index]); }

}  // namespace

int main(int argc, char** argv) {
    bool quick = argc > 1 && std::string(argv[1]) == "--quick";
    std::size_t members = quick ? 20000 : 200000;
    const std::size_t count = TEXTS;
    const std::string program = program_path();
    char folder[] = "/tmp/quorin-bench-cnf-XXXXXX";
    if (!mkdtemp(folder)) return 1;
    const std::string file = std::string(folder) + "/import.json";
    // The program's runs come first, while this process is small: a child's largest resident
    // memory counts what it had from this process at the fork.
    std::vector<ProgramRun> runs(count);
    std::vector<std::size_t> sizes(count);
    int failed = 0;
    for (std::size_t i = 0; i < count && !failed; ++i) {
        std::string json = text_made(members, i).json;
        sizes[i] = json.size();
        FILE* out = std::fopen(file.c_str(), "wb");
        bool written = out && std::fwrite(json.data(), 1, json.size(), out) == json.size();
        if (out) std::fclose(out);
        std::string().swap(json);
        malloc_trim(0);
        if (!written || !program_runs(program, file, runs[i])) failed = 1;
    }
    unlink(file.c_str());
    rmdir(folder);
    std::printf("%-36s %8s %10s %12s %12s %12s\n", "import text", "MiB", "ms", "ms per MiB", "program ms",
                "program MiB");
    for (std::size_t i = 0; i < count && !failed; ++i) {
        Text text = text_made(members, i);
        double seconds = import_seconds(text.json);
        if (seconds < 0) failed = 1;
        double mib = double(sizes[i]) / (1 << 20);
        std::printf("%-36s %8.2f %10.1f %12.1f %12.1f %12.1f\n", text.what, mib, seconds * 1000,
                    seconds * 1000 / mib, runs[i].seconds * 1000, double(runs[i].peak_kib) / 1024);
    }
    if (failed) std::fprintf(stderr, "an import was not refused with status 2\n");
    return failed;
}
