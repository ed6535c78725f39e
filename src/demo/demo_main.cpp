// quorin-demo: shows every capability of the user-interface library on a screen of its own.
#include <cstdio>
#include <string>

#include "console/terminal/terminal_presenter.h"
#include "demo/demo.h"

int main() {
    std::string message;
    if (quorin::terminal_start(message) != 0) {
        std::fprintf(stderr, "quorin-demo: %s\n", message.c_str());
        return 2;
    }
    return quorin::demo_run();
}
