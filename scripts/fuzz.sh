#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the libFuzzer targets with clang and runs each for a bounded time on its seed corpus.
#   scripts/fuzz.sh [seconds per target, default 60]
# Fails when any target finds a crash, a sanitizer report or a broken invariant.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
seconds=${1:-60}
build="$top/build-fuzz"

"$top/scripts/deps.sh" --fuzz
CC=clang CXX=clang++ cmake -S "$top" -B "$build" -DQUORIN_FUZZ=ON -DQUORIN_BENCH=OFF >/dev/null
cmake --build "$build" -j"$(nproc)"

for target in "$build"/fuzz_*; do
    name=$(basename "$target")
    seeds="$top/tests/fuzz/corpus/${name#fuzz_}"
    work=$(mktemp -d)
    mkdir -p "$work/corpus"
    [ -d "$seeds" ] && cp -r "$seeds"/. "$work/corpus"/
    echo "== $name: $seconds s"
    status=0
    (cd "$work" && "$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
        -print_final_stats=1 corpus >"$work/log" 2>&1) || status=$?
    grep -E "stat::number_of_executed_units|SUMMARY|ERROR" "$work/log" || true
    if [ "$status" -ne 0 ]; then
        tail -n 60 "$work/log"
        echo "$name failed; inputs and log kept in $work"
        exit 1
    fi
    rm -rf "$work"
done
