#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs quorin-bench-library of two commits side by side, in one run on one machine, so that a
# change of the library's hot path shows at once. Each commit is built once (RelWithDebInfo,
# only the benchmark) from its files, exported under the cache folder; then the two binaries run
# in turn, ROUNDS times each, and the median time of every benchmark is printed for both, with
# the second over the first and ncurses' time over each side's.
#
# Usage: bench/compare_library.sh [--rounds N] [--min-time S] [--instructions] OLD [NEW]
#   OLD, NEW        commits (anything git names; NEW defaults to the work tree as it stands,
#                   uncommitted changes included, built in its own build-compare/ folder)
#   --rounds        runs of each binary, alternating (default 5)
#   --min-time      seconds per benchmark and run (default 0.5)
#   --instructions  instead of timing, count the instructions of one iteration of each of this
#                   layer's benchmarks under callgrind: the same on a busy machine as on an idle
#                   one (each run's setup is spread over its iterations, about 1 % of the figure)
# The exported commits and their builds stay in $QUORIN_COMPARE_CACHE (default
# ${TMPDIR:-/tmp}/quorin-bench-compare) for the next run.
# JOBS sets the build's parallel jobs (default 8).
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cache=${QUORIN_COMPARE_CACHE:-${TMPDIR:-/tmp}/quorin-bench-compare}
rounds=5
min_time=0.5
instructions=false
jobs=${JOBS:-8}

usage() {
    sed -n '/^# Usage/,/^set /p' "$0" | sed '$d; s/^# \{0,1\}//' >&2
    exit 2
}

commits=()
while [ $# -gt 0 ]; do
    case "$1" in
        --rounds) rounds=$2; shift 2 ;;
        --min-time) min_time=$2; shift 2 ;;
        --instructions) instructions=true; shift ;;
        -h|--help) usage ;;
        -*) echo "compare_library.sh: unknown option $1" >&2; usage ;;
        *) commits+=("$1"); shift ;;
    esac
done
[ ${#commits[@]} -ge 1 ] && [ ${#commits[@]} -le 2 ] || usage

# Builds the benchmark of a commit (or of the work tree, for "") and prints the binary's path.
build_bench() {
    local commit=$1 source build
    if [ -z "$commit" ]; then
        source=$top
        build=$top/build-compare
    else
        local hash
        hash=$(git -C "$top" rev-parse --verify --quiet "$commit^{commit}") || {
            echo "compare_library.sh: no commit $commit" >&2
            exit 2
        }
        source=$cache/${hash:0:12}
        build=$source/build
        if [ ! -d "$source" ]; then
            mkdir -p "$source.part"
            git -C "$top" archive "$hash" | tar -x -C "$source.part"
            mv "$source.part" "$source"
        fi
    fi
    cmake -S "$source" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUORIN_TESTS=ON -DQUORIN_BENCH=ON \
        >"$cache/configure.log" 2>&1 || { cat "$cache/configure.log" >&2; exit 1; }
    cmake --build "$build" -j"$jobs" --target quorin-bench-library >"$cache/build.log" 2>&1 ||
        { tail -40 "$cache/build.log" >&2; exit 1; }
    echo "$build/quorin-bench-library"
}

mkdir -p "$cache"
label() { echo "$1 ($(git -C "$top" rev-parse --short "$1^{commit}"))"; }
old_label=$(label "${commits[0]}")
new_label="work tree (on $(git -C "$top" rev-parse --short HEAD))"
[ ${#commits[@]} -eq 2 ] && new_label=$(label "${commits[1]}")
old_bench=$(build_bench "${commits[0]}")
new_bench=$(build_bench "${commits[1]:-}")

results=$(mktemp -d)
trap 'rm -rf "$results"' EXIT

# Each benchmark of this layer, with a function that it calls a known number of times an
# iteration (library_bench.h: TEXT_CHARS characters, one form, one composition).
per_iteration=("put_char_half_covered win_put_char( 1920" "form_keystroke form_run( 1"
               "compose_ten_windows recompose_all( 1")

# Instructions of one iteration from a callgrind profile of one benchmark: all it collected
# over the calls of the counting function, times their number an iteration.
instructions_per_iteration() {
    awk -v needle="$2" -v per="$3" '
        match($0, /^c?fn=\([0-9]+\)/) {
            id = substr($0, 1, RLENGTH); sub(/^c?fn=/, "", id)
            if (length($0) > RLENGTH) names[id] = substr($0, RLENGTH + 2)
            callee = ($0 ~ /^cfn=/) ? names[id] : ""
            next
        }
        /^calls=/ { if (callee != "" && index(callee, needle)) { split($1, c, "="); calls += c[2] } callee = ""; next }
        /^(summary|totals):/ { total = $2 }
        END { if (calls == 0) exit 1; printf "%.0f\n", total * per / calls }' "$1"
}

if $instructions; then
    command -v valgrind >/dev/null || { echo "compare_library.sh: --instructions needs valgrind" >&2; exit 2; }
    printf "instructions per iteration (callgrind)\n  old: %s\n  new: %s\n\n" "$old_label" "$new_label"
    printf "%-22s %12s %12s %9s\n" benchmark old new new/old
    for entry in "${per_iteration[@]}"; do
        read -r work counted per <<<"$entry"
        counts=()
        for bench in "$old_bench" "$new_bench"; do
            valgrind --tool=callgrind --callgrind-out-file="$results/profile" "--toggle-collect=*$work*" \
                "$bench" --benchmark_filter="quorin/$work" --benchmark_min_time=1 >/dev/null 2>&1
            counts+=("$(instructions_per_iteration "$results/profile" "$counted" "$per")")
        done
        awk -v w="$work" -v o="${counts[0]}" -v n="${counts[1]}" 'BEGIN { printf "%-22s %12d %12d %9.3f\n", w, o, n, n / o }'
    done
    exit 0
fi

for round in $(seq 1 "$rounds"); do
    for side in old new; do
        bench=$old_bench
        [ $side = new ] && bench=$new_bench
        "$bench" --benchmark_min_time="$min_time" --benchmark_out="$results/$side.$round.json" \
            --benchmark_out_format=json >/dev/null
    done
    echo "round $round of $rounds done" >&2
done

# Every run's JSON has one member a line: "name", then "real_time" and "time_unit" of that run.
awk -v rounds="$rounds" -v old_label="$old_label" -v new_label="$new_label" '
    function us(t, unit) { return unit == "ns" ? t / 1000 : unit == "ms" ? t * 1000 : unit == "s" ? t * 1e6 : t }
    function median(key,    n, i, j, v, tmp) {
        n = count[key]
        for (i = 1; i <= n; ++i) v[i] = times[key, i]
        for (i = 2; i <= n; ++i) for (j = i; j > 1 && v[j - 1] > v[j]; --j) { tmp = v[j]; v[j] = v[j - 1]; v[j - 1] = tmp }
        return n % 2 ? v[(n + 1) / 2] : (v[n / 2] + v[n / 2 + 1]) / 2
    }
    function value(line) { sub(/^[^:]*: */, "", line); sub(/,$/, "", line); gsub(/"/, "", line); return line }
    FNR == 1 { side = FILENAME; sub(/.*\//, "", side); sub(/\..*/, "", side) }
    /^ *"name":/ { name = value($0) }
    /^ *"real_time":/ { real = value($0) }
    /^ *"time_unit":/ {
        key = side SUBSEP name
        times[key, ++count[key]] = us(real, value($0))
        if (name ~ /^quorin\//) works[substr(name, 8)] = 1
    }
    END {
        printf "median of %d runs each, microseconds per iteration (ratio: ncurses / this layer, above 1 faster)\n", rounds
        printf "  old: %s\n  new: %s\n\n", old_label, new_label
        printf "%-22s %10s %10s %9s %10s %10s %10s\n", "benchmark", "old us", "new us", "new/old", "ncurses us", "old ratio", "new ratio"
        for (work in works) {
            o = median("old" SUBSEP "quorin/" work); n = median("new" SUBSEP "quorin/" work)
            c = median("new" SUBSEP "ncurses/" work); c_old = median("old" SUBSEP "ncurses/" work)
            printf "%-22s %10.2f %10.2f %9.3f %10.2f %10.2f %10.2f\n", work, o, n, n / o, (c + c_old) / 2, c_old / o, c / n
        }
    }' "$results"/old.*.json "$results"/new.*.json
