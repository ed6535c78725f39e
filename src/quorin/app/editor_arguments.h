// SPDX-License-Identifier: MIT
// What quorincfg's command line means, read in one place: the attribute set asked for, or the
// argument that is refused. `--help` and `--version` alone are answered before this is asked
// (answer_help_or_version), as every program of the project answers them.
#pragma once

#include <string>

#include <quorin/app/frame.h>

namespace quorin {

constexpr char EDITOR_MONO_OPTION[] = "--mono";

struct EditorArguments {
    AttributeSet attributes = AttributeSet::COLOUR;
    // Why the command line is refused ("unknown option \"--hlep\""), empty when it is not.
    std::string refused;
};

// `--mono`, or any argument that does not begin with "--" (a word given by habit, as the
// program has always taken it), asks for the monochrome set; none asks for the colour set.
// Any other argument beginning with "--" is refused, `--help` and `--version` too when they
// do not stand alone, so that a typing slip never opens the editor (and never creates a file).
EditorArguments editor_arguments(int argc, const char* const* argv);

}  // namespace quorin
