// SPDX-License-Identifier: MIT
// What every program of the project is given from outside: the two arguments it answers
// without starting (`--help` and `--version`, each exactly and alone), the switches of the
// environment, and the status all of them end with when Ctrl-C ends them.
#pragma once

#include <string>

namespace quorin {

// The status a shell reports for a program that Ctrl-C ended (128 + SIGINT).
constexpr int PROGRAM_STATUS_INTERRUPTED = 130;

// When the only argument is `--help`, prints `usage` (the program's own lines); when it is
// `--version`, prints "<name> <version>" with the library's version (QUORIN_VERSION). Returns
// the status the program then ends with: 0, or 1 when standard output could not take the text
// (said on standard error, with the reason). Any other command line: -1, nothing printed.
int answer_help_or_version(int argc, char** argv, const char* name, const char* usage);

// The line that says standard output could not take a program's text: "<name>: cannot write
// to standard output", and ": <the system's reason>" when `error` (an errno value) is not 0.
// Without a newline.
std::string output_failed_message(const char* name, int error);

// Whether the switch `name` of the environment (NO_COLOR, QUORIN_NO_EFFECTS, ...) is on: set to
// anything but the empty text.
bool environment_switch(const char* name);

}  // namespace quorin
