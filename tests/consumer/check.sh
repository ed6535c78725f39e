#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Checks the library and programs as others get them, for ctest (tests/CMakeLists.txt):
#   check.sh MODE SOURCE BUILD CHECKS VERSION
# SOURCE and BUILD are the project's trees; each mode works in CHECKS/MODE, emptied first.
#   install       cmake --install of BUILD into CHECKS/prefix (for find_package and pkg-config)
#   headers       every installed header compiles alone, with only the installed headers
#   coexistence   every installed header compiles with the terminal libraries' headers
#                 (<curses.h>, <ncurses.h>, <term.h>) included before it and after it
#   find_package  the consumer project with find_package against that prefix
#   pkg-config    the consumer program compiled with pkg-config's flags for that prefix
#   subdirectory  the consumer project with the source tree as its add_subdirectory
#   fetchcontent  the same through FetchContent
#   package       cpack -G DEB: the packages' contents and dependencies, dpkg --root into an
#                 empty root, the programs run from there, the consumer built on libquorin-dev
#   lintian       lintian on the packages of the package mode: no error and no warning that
#                 they do not override (skipped, status 77, where lintian is not installed)
# The consumer runs headless (standard input not a terminal) and must print what it typed.
set -euo pipefail
mode=$1 source=$2 build=$3 checks=$4 version=$5
work=$checks/$mode prefix=$checks/prefix
consumer=$source/tests/consumer
jobs=$(nproc)

fail() { echo "FAIL: $*" >&2; exit 1; }

expect_consumer_output() {
    local output expected
    output=$("$1" </dev/null) || fail "$1 ended with status $?"
    expected="quorin $version, headless
name \"Ada       \", age \" 36\", ended by 13
screen:           ############### Consumer ################
Esc O P decodes to 315 (KC_F1 315)
Grüße in code page 437: 47 72 81 E1 65"
    [ "$output" = "$expected" ] || fail "$1 printed:"$'\n'"$output"$'\n'"expected:"$'\n'"$expected"
    echo "$1: ok"
}

# The consumer project configured with the given options, built, run.
consumer_project() {
    cmake -S "$consumer" -B "$work/consumer" "$@" >"$work/configure.log" 2>&1 ||
        { cat "$work/configure.log"; fail "configuring the consumer"; }
    cmake --build "$work/consumer" -j"$jobs" >"$work/build.log" 2>&1 ||
        { tail -n 40 "$work/build.log"; fail "building the consumer"; }
    expect_consumer_output "$work/consumer/consumer"
}

# pkg-config's flags with the consumer's own choice of standard: the flags carry none, so that a
# later one chosen by the consumer stands.
pkg_config_program() {
    local flags
    flags=$(PKG_CONFIG_PATH=$1 pkg-config --cflags --libs quorin) || fail "pkg-config quorin"
    case " $flags " in *" -std="*) fail "pkg-config gives a language standard: $flags" ;; esac
    # shellcheck disable=SC2086
    c++ -std=c++20 -o "$work/consumer-pc" "$consumer/consumer_main.cpp" $flags || fail "compiling with: $flags"
    expect_consumer_output "$work/consumer-pc"
}

headers_alone() {
    local include=$prefix/include count=0
    while IFS= read -r header; do
        echo "#include <$header>" | c++ -std=c++20 -fsyntax-only -I"$include" -x c++ - ||
            fail "$header does not compile by itself from the installed headers"
        count=$((count + 1))
    done < <(cd "$include" && find . -name '*.h' | sed 's|^\./||' | sort)
    [ "$count" -gt 20 ] || fail "only $count headers installed"
    echo "$count headers: ok"
}

# The terminal libraries' headers define macros named like ordinary words (KEY_UP, bell, lines,
# columns, tone...): no public name of ours may be one of them, whichever comes first.
headers_with_terminal_libraries() {
    local include=$prefix/include count=0 failed=() header library
    local libraries=('#include <curses.h>\n#include <term.h>\n' '#include <ncurses.h>\n#include <term.h>\n')
    compiles() { printf '%b' "$1" | c++ -std=c++20 -fsyntax-only -I"$include" -x c++ - 2>"$work/errors"; }
    while IFS= read -r header; do
        for library in "${libraries[@]}"; do
            compiles "$library#include <$header>\n" ||
                { failed+=("$header after $(printf '%b' "$library" | tr '\n' ' ')"); head -n 5 "$work/errors"; }
            compiles "#include <$header>\n$library" ||
                { failed+=("$header before $(printf '%b' "$library" | tr '\n' ' ')"); head -n 5 "$work/errors"; }
        done
        count=$((count + 1))
    done < <(cd "$include" && find . -name '*.h' | sed 's|^\./||' | sort)
    [ "${#failed[@]}" -eq 0 ] || fail "beside the terminal libraries' headers:"$'\n'"$(printf '%s\n' "${failed[@]}")"
    [ "$count" -gt 20 ] || fail "only $count headers installed"
    echo "$count headers beside the terminal libraries' headers: ok"
}

expect_listed() {
    local listing=$1; shift
    for path in "$@"; do
        grep -q " \./${path#/}\$" <<<"$listing" || fail "the package lacks $path"
    done
}

# cpack with one of the tools it reads dependencies with missing from PATH (which holds only
# cpack and the other tool) refuses before packing, naming the tool and its package.
cpack_refuses_without() {
    local missing=$1 bin=$work/without-$1 tool output
    mkdir -p "$bin"
    for tool in cpack file dpkg-shlibdeps; do
        [ "$tool" = "$missing" ] || ln -s "$(command -v "$tool")" "$bin/$tool"
    done
    output=$(PATH=$bin cpack -G DEB -B "$work/deb-without-$missing" --config "$build/CPackConfig.cmake" 2>&1) &&
        fail "cpack packed without $missing"
    grep -q "$missing is missing: install $2 (scripts/deps.sh --package)" <<<"$output" ||
        fail "cpack without $missing said:"$'\n'"$output"
    echo "cpack without $missing: refused"
}

# Each package's copyright file gives LICENSE's notice and terms in Debian's format, its
# changelog's newest entry is this version, and the pkg-config file names the licence too.
licence_and_changelog() {
    local doc terms
    for doc in "$1"/usr/share/doc/{quorin,libquorin-dev}; do
        grep -qx "Copyright: $(sed -n 's/^Copyright (c) //p' "$source/LICENSE")" "$doc/copyright" ||
            fail "$doc/copyright lacks the notice of LICENSE"
        # The terms are the paragraph that begins with a "License: MIT" line of its own.
        terms=$(awk 'found { sub(/^ /, ""); if ($0 == ".") $0 = ""; print }
                     last == "" && $0 == "License: MIT" { found = 1 } { last = $0 }' "$doc/copyright")
        [ "$terms" = "$(sed -n '/^Permission is hereby granted/,$p' "$source/LICENSE")" ] ||
            fail "the terms in $doc/copyright are not those of LICENSE:"$'\n'"$terms"
        zcat "$doc/changelog.gz" | head -n 1 | grep -q "^quorin ($version) " ||
            fail "the newest entry of $doc/changelog.gz is not $version"
    done
    grep -qx "License: MIT" "$1/usr/lib/pkgconfig/quorin.pc" || fail "quorin.pc names no licence"
    echo "licence and changelog: ok"
}

package() {
    cpack_refuses_without file file
    cpack_refuses_without dpkg-shlibdeps dpkg-dev
    cpack -G DEB -B "$work/deb" --config "$build/CPackConfig.cmake" >"$work/cpack.log" 2>&1 ||
        { cat "$work/cpack.log"; fail "cpack"; }
    local arch programs development
    arch=$(dpkg --print-architecture)
    programs=$work/deb/quorin_${version}_$arch.deb development=$work/deb/libquorin-dev_${version}_$arch.deb
    [ -f "$programs" ] && [ -f "$development" ] || fail "cpack made: $(ls "$work/deb")"
    expect_listed "$(dpkg-deb -c "$programs")" /usr/bin/quorincfg /usr/bin/quorin-cnf /usr/bin/quorin-demo \
        /usr/share/man/man1/quorincfg.1.gz /usr/share/man/man1/quorin-cnf.1.gz /usr/share/man/man1/quorin-demo.1.gz \
        /usr/share/doc/quorin/copyright /usr/share/doc/quorin/changelog.gz
    expect_listed "$(dpkg-deb -c "$development")" /usr/include/quorin/console/keyboard.h \
        /usr/include/quorin/console/version.h /usr/include/quorin/console/terminal/terminal_presenter.h \
        /usr/lib/libquorin_ui.a /usr/lib/libquorin_terminal.a /usr/lib/cmake/quorin/quorinConfig.cmake \
        /usr/lib/pkgconfig/quorin.pc /usr/share/doc/libquorin-dev/copyright /usr/share/doc/libquorin-dev/changelog.gz \
        /usr/share/lintian/overrides/libquorin-dev
    local depends
    depends=$(dpkg-deb -f "$programs" Depends)
    for library in libc6 libstdc++6 libtinfo6; do
        grep -q "\b$library\b" <<<"$depends" || fail "quorin does not depend on $library: $depends"
    done
    grep -q "libncurses-dev" <<<"$(dpkg-deb -f "$development" Depends)" || fail "libquorin-dev lacks libncurses-dev"

    # An empty root of dpkg's own: its dependencies are this machine's, not the root's.
    local root=$work/root
    mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates" "$root/var/log"
    touch "$root/var/lib/dpkg/status" "$root/var/lib/dpkg/available"
    dpkg --root="$root" --force-depends --force-not-root -i "$programs" "$development" >"$work/dpkg.log" 2>&1 ||
        { cat "$work/dpkg.log"; fail "dpkg -i"; }
    dpkg --root="$root" -s quorin libquorin-dev | grep -c "^Status: install ok installed" | grep -qx 2 ||
        fail "dpkg does not list both packages as installed"

    licence_and_changelog "$root"

    for program in quorincfg quorin-cnf quorin-demo; do
        [ "$("$root/usr/bin/$program" --version)" = "$program $version" ] || fail "$program --version"
    done
    (cd "$work" && "$root/usr/bin/quorin-cnf" set board_name 'Night Owl' &&
        [ "$("$root/usr/bin/quorin-cnf" get board_name)" = "Night Owl" ]) || fail "quorin-cnf set and get"
    consumer_project -DCMAKE_PREFIX_PATH="$root/usr"
    pkg_config_program "$root/usr/lib/pkgconfig"
}

lintian_packages() {
    command -v lintian >/dev/null || { echo "lintian is not installed"; exit 77; }
    local debs=("$checks"/package/deb/*.deb) output
    [ ${#debs[@]} -eq 2 ] || fail "expected the two packages of the package mode: ${debs[*]}"
    output=$(lintian --fail-on error,warning "${debs[@]}" 2>&1) || fail "lintian:"$'\n'"$output"
    echo "lintian ${debs[*]##*/}: ok${output:+$'\n'}$output"
}

rm -rf "$work" && mkdir -p "$work"
case $mode in
    install) rm -rf "$prefix" && cmake --install "$build" --prefix "$prefix" >/dev/null ;;
    headers) headers_alone ;;
    coexistence) headers_with_terminal_libraries ;;
    find_package) consumer_project -DCMAKE_PREFIX_PATH="$prefix" ;;
    pkg-config) pkg_config_program "$prefix/lib/pkgconfig" ;;
    subdirectory) consumer_project -DQUORIN_SOURCE_DIR="$source" ;;
    fetchcontent) consumer_project -DQUORIN_SOURCE_DIR="$source" -DQUORIN_FETCH=ON ;;
    package) package ;;
    lintian) lintian_packages ;;
    *) fail "unknown mode $mode" ;;
esac
