#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds everything and runs every test (unit and end to end).
#   scripts/test.sh             the normal build in build/
#   scripts/test.sh --sanitize  the same under AddressSanitizer and UndefinedBehaviorSanitizer,
#                               in build-sanitize/
set -euo pipefail
# Some tests run the programs as an unprivileged user, who must be able to read and run the build.
umask 022
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

build="$top/build"
options=(-DQUORIN_TESTS=ON -DQUORIN_BENCH=ON)  # scripts/run.sh leaves both off in build/
if [ "${1:-}" = "--sanitize" ]; then
    build="$top/build-sanitize"
    options=(-DQUORIN_TESTS=ON -DQUORIN_SANITIZE=ON -DQUORIN_BENCH=OFF)
fi

"$top/scripts/deps.sh"
cmake -S "$top" -B "$build" -DQUORIN_WERROR=ON "${options[@]}" >/dev/null
cmake --build "$build" -j"$(nproc)"
ctest --test-dir "$build" --output-on-failure -j"$(nproc)" --timeout 300
