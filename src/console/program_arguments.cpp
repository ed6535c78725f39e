#include "console/program_arguments.h"

#include <cstdio>
#include <cstring>

#include "console/version.h"

namespace quorin {

int answer_help_or_version(int argc, char** argv, const char* name, const char* usage) {
    if (argc != 2) return -1;
    if (std::strcmp(argv[1], "--help") == 0) {
        std::fputs(usage, stdout);
    } else if (std::strcmp(argv[1], "--version") == 0) {
        std::printf("%s %s\n", name, QUORIN_VERSION);
    } else {
        return -1;
    }
    return std::ferror(stdout) || std::fflush(stdout) != 0 ? 1 : 0;
}

}  // namespace quorin
