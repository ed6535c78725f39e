// SPDX-License-Identifier: MIT
#include "editor_bench_args.h"

#include <cstdio>

namespace quorin::bench {

// Walks argv once, trying the shared options before `own`, which moves the same index past any
// value it takes; options read before a refusal stay set in `args`.
bool read_editor_bench_args(int argc, char** argv, EditorBenchArgs& args, const char* usage, const OwnOption& own) {
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--quick")
            args.quick = true;
        else if (arg == "--editor" && i + 1 < argc)
            args.editor = argv[++i];
        else if (arg == "--replay" && i + 1 < argc)
            args.replay = argv[++i];
        else if (!own || !own(arg, i)) {
            // A trailing --editor or --replay, with no value after it, also ends here unless `own`
            // takes it.
            std::fprintf(stderr, "usage: %s %s\n", argv[0], usage);
            return false;
        }
    }
    return true;
}

}  // namespace quorin::bench
