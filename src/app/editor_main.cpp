// quorincfg: the configuration editor, on QUORIN.CNF in the current directory. Any argument
// selects the monochrome attribute set; no argument's text is read.
#include <cstdio>
#include <string>

#include "app/flow.h"
#include "console/terminal/terminal_presenter.h"

int main(int argc, char** /*argv*/) {
    std::string message;
    if (quorin::terminal_start(message) != 0) {
        std::fprintf(stderr, "quorincfg: %s\n", message.c_str());
        return 1;
    }
    return quorin::editor_run(argc);
}
