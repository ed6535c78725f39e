// The README and the library guide quote files of the tree; these tests keep the quotes true.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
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

}  // namespace
