/*
 * Answers a lone --help or --version on standard output and returns an exit status, or -1 when
 * neither was asked.
 */
#include "console/program_arguments.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "console/version.h"

namespace quorin {

int answer_help_or_version(int argc, char** argv, const char* name, const char* usage) {
    if (argc != 2) return -1;
    errno = 0;  // what a failed write below leaves here says why
    if (std::strcmp(argv[1], "--help") == 0) {
        std::fputs(usage, stdout);
    } else if (std::strcmp(argv[1], "--version") == 0) {
        std::printf("%s %s\n", name, QUORIN_VERSION);
    } else {
        return -1;
    }
    // Buffered text may fail only when flushed; ferror also catches a write that failed earlier.
    if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return 0;
    // Saved first, since fprintf may change errno.
    const int error = errno;
    std::fprintf(stderr, "%s: cannot write to standard output%s%s\n", name, error != 0 ? ": " : "",
                 error != 0 ? std::strerror(error) : "");
    return 1;
}

}  // namespace quorin
