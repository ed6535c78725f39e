// SPDX-License-Identifier: MIT
#include <quorin/app/editor_arguments.h>

#include <string_view>

#include <quorin/app/cnf_text.h>

namespace quorin {

EditorArguments editor_arguments(int argc, const char* const* argv) {
    EditorArguments meaning;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument.starts_with("--") && argument != EDITOR_MONO_OPTION) {
            // Outside text: shown escaped, so that it cannot act on the terminal.
            const std::string quoted = "\"" + printable(argument) + "\"";
            const bool alone_only = argument == "--help" || argument == "--version";
            meaning.refused = alone_only ? quoted + " takes no other argument" : "unknown option " + quoted;
            return meaning;
        }
        meaning.attributes = AttributeSet::MONOCHROME;
    }
    return meaning;
}

}  // namespace quorin
