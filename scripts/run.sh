#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the configuration editor and starts it on QUORIN.CNF in the current directory.
# Arguments are passed on to quorincfg (--mono selects the monochrome attribute set).
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

"$top/scripts/deps.sh" --run
cmake -S "$top" -B "$top/build" -DQUORIN_TESTS=OFF -DQUORIN_BENCH=OFF >/dev/null
cmake --build "$top/build" -j"$(nproc)" --target quorincfg >/dev/null
exec "$top/build/quorincfg" "$@"
