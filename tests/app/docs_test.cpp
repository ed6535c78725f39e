// SPDX-License-Identifier: MIT
// The README and the library guide quote files of the tree; these tests keep the quotes true.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <quorin/app/cnf_tool.h>

namespace {

const std::filesystem::path TOP = std::filesystem::path(__FILE__).parent_path() / ".." / "..";

std::string file_text(const std::filesystem::path& relative) {
    std::ifstream in(TOP / relative, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(Docs, ReadmeShowsTheGoldenScreenOfPageOne) {
    std::string golden = file_text("tests/e2e/golden/page1.txt");
    ASSERT_FALSE(golden.empty());
    EXPECT_NE(file_text("README.md").find(golden), std::string::npos);
}

TEST(Docs, LibraryGuideQuotesTheExampleProgramAsBuilt) {
    std::string program = file_text("examples/hello_form_main.cpp");
    ASSERT_FALSE(program.empty());
    EXPECT_NE(file_text("docs/using-the-library.md").find(program), std::string::npos);
}

// The KC_ names in `text` from the first `after` on.
std::set<std::string> key_names(const std::string& text, const std::string& after) {
    auto word = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; };
    std::set<std::string> names;
    for (std::size_t at = text.find("KC_", text.find(after)); at != std::string::npos; at = text.find("KC_", at + 1)) {
        if (at > 0 && word(text[at - 1])) continue;  // part of a longer name
        std::size_t end = at;
        while (end < text.size() && word(text[end])) ++end;
        names.insert(text.substr(at, end - at));
    }
    return names;
}

// Every key name of the keyboard header is in the guide's list, and the list names no other.
TEST(Docs, LibraryGuideListsEveryKeyName) {
    std::set<std::string> declared;
    std::istringstream header(file_text("src/quorin/console/keyboard.h"));
    for (std::string line; std::getline(header, line);) {
        if (line.rfind("constexpr KeyCode ", 0) != 0) continue;
        std::set<std::string> names = key_names(line, "KC_");
        declared.insert(names.begin(), names.end());
    }
    ASSERT_GT(declared.size(), 100u);
    std::set<std::string> listed = key_names(file_text("docs/using-the-library.md"), "## Keys by name");
    EXPECT_EQ(listed, declared);
}

}  // namespace

// The usage lines of the manual page quorin-cnf(1), made from the README, are those that
// `quorin-cnf --help` makes from its table of commands (help and version apart).
TEST(Docs, QuorinCnfManualPageShowsTheUsageOfTheProgram) {
    auto commands = [](std::istream& lines) {
        std::vector<std::string> found;
        for (std::string line; std::getline(lines, line);) {
            std::size_t at = line.find("quorin-cnf ");
            if (at != std::string::npos && line.compare(at, 13, "quorin-cnf --") != 0) found.push_back(line.substr(at));
        }
        return found;
    };
    std::string readme = file_text("README.md");
    std::size_t section = readme.find("### quorin-cnf(1)");
    std::size_t block = readme.find("```\n", readme.find("#### SYNOPSIS", section));
    ASSERT_NE(block, std::string::npos);
    std::istringstream manual(readme.substr(block + 4, readme.find("```", block + 4) - block - 4));

    const char* argv[] = {"quorin-cnf", "--help"};
    std::istringstream in;
    std::ostringstream out, err;
    ASSERT_EQ(quorin::cnf_run(2, argv, in, out, err), quorin::EXIT_OK);
    std::istringstream help(out.str().substr(0, out.str().find("\n\n")));
    std::vector<std::string> usage = commands(help);
    EXPECT_EQ(commands(manual), usage);
    EXPECT_EQ(usage.size(), 6u);
}
