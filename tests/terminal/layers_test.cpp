// SPDX-License-Identifier: MIT
// The terminal presenter is the lowest floor: it reaches nothing of the layers above it, so a
// setting or a type of theirs never becomes the presenter's concern.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

const std::filesystem::path TOP = std::filesystem::path(__FILE__).parent_path() / ".." / "..";

// The folder under src/quorin/ of every project header that `file` includes, in either form
// (<quorin/window/effects.h>, "window/effects.h").
std::vector<std::string> included_folders(const std::filesystem::path& file) {
    std::vector<std::string> folders;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) {
        std::size_t at = line.find_first_not_of(" \t");
        if (at == std::string::npos || line.compare(at, 1, "#") != 0) continue;
        at = line.find_first_not_of(" \t", at + 1);
        if (at == std::string::npos || line.compare(at, 7, "include") != 0) continue;
        std::size_t open = line.find_first_of("<\"", at);
        if (open == std::string::npos) continue;
        std::string path = line.substr(open + 1, line.find_first_of(">\"", open + 1) - open - 1);
        if (path.rfind("quorin/", 0) == 0) path.erase(0, 7);
        std::size_t slash = path.find('/');
        if (slash != std::string::npos) folders.push_back(path.substr(0, slash));
    }
    return folders;
}

TEST(Layers, TerminalPresenterIncludesNothingOfTheLayersAboveIt) {
    const std::vector<std::string> above = {"window", "output", "entry", "app"};
    int files = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(TOP / "src/quorin/console/terminal")) {
        if (!entry.is_regular_file()) continue;
        ++files;
        for (const std::string& folder : included_folders(entry.path())) {
            for (const std::string& layer : above)
                EXPECT_NE(folder, layer) << entry.path().filename() << " includes a header of " << layer << "/";
        }
    }
    EXPECT_GT(files, 10);
}

}  // namespace
