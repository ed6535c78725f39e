// SPDX-License-Identifier: MIT
// quorin-bench-cnf-import: how long quorin-cnf takes to check an import, for texts that are
// large in every way an import can be: many members, one setting named over and over, one
// long value, deep nesting. Each is refused (status 2) without the file being opened, so the
// figure is the reading and checking alone, every problem's message included. The time should
// grow in proportion to the text; it is printed per text and per MiB.
//
// Usage: quorin-bench-cnf-import [--quick]
//   --quick   texts a tenth of the size, for CI
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include <quorin/app/cnf_tool.h>
#include <quorin/app/config_file.h>

namespace {

using namespace quorin;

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
    return {{"distinct unknown names", distinct},
            {"one setting named again and again", repeated},
            {"one long value", long_value},
            {"arrays nested deep", nested}};
}

// The best of three runs, in seconds; -1 when the import was not refused as it must be.
double import_seconds(const std::string& json) {
    const char* argv[] = {"quorin-cnf", "import", "--json", "-", "/nonexistent/QUORIN.CNF"};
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

}  // namespace

int main(int argc, char** argv) {
    bool quick = argc > 1 && std::string(argv[1]) == "--quick";
    std::size_t members = quick ? 20000 : 200000;
    std::printf("%-36s %10s %10s %12s\n", "import text", "MiB", "ms", "ms per MiB");
    for (const Text& text : texts(members)) {
        double seconds = import_seconds(text.json);
        if (seconds < 0) {
            std::fprintf(stderr, "%s: the import was not refused with status 2\n", text.what);
            return 1;
        }
        double mib = double(text.json.size()) / (1 << 20);
        std::printf("%-36s %10.2f %10.1f %12.1f\n", text.what, mib, seconds * 1000, seconds * 1000 / mib);
    }
    return 0;
}
