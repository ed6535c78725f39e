// SPDX-License-Identifier: MIT
#include <quorin/console/terminal/terminal_input.h>

#include <cerrno>
#include <cstdint>
#include <ctime>
#include <poll.h>
#include <unistd.h>

namespace quorin {
namespace {

// Reading stops after this much in one go, so that a flood cannot hold the program in here;
// what is left is still waiting and so still counts as having come with what was read.
constexpr std::size_t MOST_PER_CALL = 65536;

}  // namespace

long terminal_clock_ms() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return long(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

bool terminal_read_keys(int fd, KeyDecoder& decoder, int timeout_ms, std::vector<KeyCode>& keys, long& arrived_ms) {
    pollfd input{fd, POLLIN, 0};
    const long before = terminal_clock_ms();
    int ready = poll(&input, 1, timeout_ms);
    const long after = terminal_clock_ms();
    arrived_ms = after > before ? after : decoder.quiet_ms;
    std::size_t taken = 0;
    while (ready > 0 && taken < MOST_PER_CALL) {
        std::uint8_t buffer[4096];
        ssize_t n = read(fd, buffer, sizeof buffer);
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) break;
        if (n <= 0) return false;
        key_decode_read(decoder, buffer, std::size_t(n), terminal_clock_ms(), keys);
        taken += std::size_t(n);
        ready = poll(&input, 1, 0);
    }
    if (ready == 0) key_decode_quiet(decoder, terminal_clock_ms(), keys);
    return true;
}

}  // namespace quorin
