// SPDX-License-Identifier: MIT
// Writes a manual page made from a section of the README (see man_page.h).
//   quorin-man-page README.md NAME VERSION OUTPUT
#include <cstdio>
#include <fstream>
#include <sstream>

#include "man_page.h"

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: quorin-man-page README.md NAME VERSION OUTPUT\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    std::stringstream markdown;
    markdown << in.rdbuf();
    if (!in) {
        std::fprintf(stderr, "quorin-man-page: cannot read %s\n", argv[1]);
        return 1;
    }
    auto page = quorin::man_page_from_markdown(markdown.str(), argv[2], argv[3]);
    if (!page) {
        std::fprintf(stderr, "quorin-man-page: %s has no section \"### %s(1)\"\n", argv[1], argv[2]);
        return 1;
    }
    std::ofstream out(argv[4], std::ios::binary);
    out << *page;
    out.close();
    if (!out) {
        std::fprintf(stderr, "quorin-man-page: cannot write %s\n", argv[4]);
        return 1;
    }
    return 0;
}
