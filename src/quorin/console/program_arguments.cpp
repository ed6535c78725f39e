// SPDX-License-Identifier: MIT
#include <quorin/console/program_arguments.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <quorin/console/version.h>

namespace quorin {

// Gives programs their common answers to the outside: help and version text, the wording of an
// output failure, and environment switches. The first function uses the second for its error line.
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
    // Buffered text may fail only when flushed, while an earlier failure stays in the stream's
    // error flag, so both are checked.
    if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return 0;
    std::fprintf(stderr, "%s\n", output_failed_message(name, errno).c_str());
    return 1;
}

std::string output_failed_message(const char* name, int error) {
    std::string message = std::string(name) + ": cannot write to standard output";
    if (error != 0) message += std::string(": ") + std::strerror(error);
    return message;
}

bool environment_switch(const char* name) {
    const char* value = std::getenv(name);
    // Only emptiness counts: a variable set to "0" is on.
    return value != nullptr && *value != '\0';
}

}  // namespace quorin
