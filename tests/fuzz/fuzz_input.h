// SPDX-License-Identifier: MIT
// Small pieces shared by the fuzz targets: reading structured values from the fuzzer's bytes,
// and one scratch QUORIN.CNF per fuzzing process.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace quorin::fuzz {

// The fuzzer's bytes read front to back; past the end every byte reads as 0.
struct FuzzInput {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t at = 0;
    std::uint8_t next() { return at < size ? data[at++] : 0; }
    bool more() const { return at < size; }
};

// The path of a QUORIN.CNF in a scratch directory made once per process and removed when it
// ends normally; in memory (/dev/shm) where the system has it, since a save flushes the file
// to disk on every run.
inline std::string scratch_config_path() {
    static std::string dir;
    if (dir.empty()) {
        char pattern[] = "/dev/shm/quorin-fuzz-XXXXXX";
        if (access("/dev/shm", W_OK) != 0) std::snprintf(pattern, sizeof pattern, "/tmp/quorin-fuzz-XXXXXX");
        if (!mkdtemp(pattern)) std::abort();
        dir = pattern;
        std::atexit([] {
            unlink((dir + "/QUORIN.CNF").c_str());
            rmdir(dir.c_str());
        });
    }
    return dir + "/QUORIN.CNF";
}

}  // namespace quorin::fuzz
