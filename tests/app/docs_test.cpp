// The README and the library guide quote files of the tree; these tests keep the quotes true.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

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

// Every key name of the keyboard header is in the guide's list, and the list names no other.
TEST(Docs, LibraryGuideListsEveryKeyName) {
    std::regex name_pattern("\\bKEY_[A-Z0-9_]+\\b");
    auto names_in = [&](const std::string& text, const std::string& after) {
        std::set<std::string> names;
        std::string from = text.substr(text.find(after));
        for (std::sregex_iterator it(from.begin(), from.end(), name_pattern), end; it != end; ++it) names.insert(it->str());
        return names;
    };
    std::set<std::string> declared;
    std::istringstream header(file_text("src/console/keyboard.h"));
    for (std::string line; std::getline(header, line);) {
        if (line.rfind("constexpr KeyCode ", 0) != 0) continue;
        std::set<std::string> names = names_in(line, "KEY_");
        declared.insert(names.begin(), names.end());
    }
    ASSERT_GT(declared.size(), 100u);
    std::set<std::string> listed = names_in(file_text("docs/using-the-library.md"), "## Keys by name");
    EXPECT_EQ(listed, declared);
}

}  // namespace
