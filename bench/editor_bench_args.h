// SPDX-License-Identifier: MIT
// The command line the editor benchmarks share: --quick, --editor PATH and --replay PATH, and
// whatever options of its own a benchmark takes besides.
#pragma once

#include <functional>
#include <string>

#ifndef QUORIN_BUILD_DIR
#error "QUORIN_BUILD_DIR must name the build directory that holds quorincfg"
#endif

namespace quorin::bench {

struct EditorBenchArgs {
    bool quick = false;
    std::string editor = QUORIN_BUILD_DIR "/quorincfg";
    std::string replay = QUORIN_BUILD_DIR "/quorin-bench-page-replay";
};

// Takes one option of a benchmark's own: `arg` is argv[i]; an option with a value reads it
// from argv[++i] when i + 1 < argc. Returns whether it knew the option.
using OwnOption = std::function<bool(const std::string& arg, int& i)>;

// Reads argv into `args`, passing what it does not know to `own`. On an unknown option prints
// "usage: PROGRAM " and `usage` to standard error and returns false.
bool read_editor_bench_args(int argc, char** argv, EditorBenchArgs& args, const char* usage,
                            const OwnOption& own = {});

}  // namespace quorin::bench
