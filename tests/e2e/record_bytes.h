// SPDX-License-Identifier: MIT
// QUORIN.CNF as the end-to-end tests expect it byte for byte, written out here on its own
// rather than through the record code the editor uses.
#pragma once

#include <cstddef>
#include <string>

namespace quorin::test {

// Offsets of settings in the file.
constexpr std::size_t BOARD = 0, XTRACT_DIR = 31, DOWNLOAD_1 = 73, GEN_DIR = 955, CNAMES = 976;
inline std::size_t download(int n) { return DOWNLOAD_1 + 21 * std::size_t(n - 1); }

// The file the editor creates: every field blanks and a NUL, the reserved byte 0.
inline std::string blank_record() {
    std::string bytes(1028, ' ');
    bytes[30] = '\0';
    for (int field = 0; field < 46; ++field) bytes[std::size_t(31 + 21 * field + 20)] = '\0';
    bytes[1026] = '\0';
    bytes[1027] = '\0';
    return bytes;
}

inline void put(std::string& bytes, std::size_t offset, const std::string& text) {
    bytes.replace(offset, text.size(), text);
}

}  // namespace quorin::test
