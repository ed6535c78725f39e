// SPDX-License-Identifier: MIT
// A fresh directory per test under the system's temporary directory, removed with everything
// in it when the test ends, and small helpers for whole-file bytes.
#pragma once

#include <string>

namespace quorin::test {

class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return path_; }
    // path() + "/" + name.
    std::string file(const std::string& name) const;

private:
    std::string path_;
};

// The whole content of a file, or an empty string when it cannot be read.
std::string file_bytes(const std::string& path);
// Creates or replaces a file with exactly these bytes.
void file_write(const std::string& path, const std::string& bytes);

}  // namespace quorin::test
