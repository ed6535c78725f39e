#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs the Debian packages that are missing for a task:
#   scripts/deps.sh            building and testing everything (the tests, benchmarks, manual
#                              pages and the Debian packages)
#   scripts/deps.sh --run      only building and running the editor
#   scripts/deps.sh --package  building the programs and their Debian packages, checking these
#                              with lintian, and reading the manual pages installed
#   scripts/deps.sh --fuzz     the tests' packages and clang for the fuzz targets
set -euo pipefail

packages=(cmake g++ make pkg-config libncurses-dev nlohmann-json3-dev)
# CPack's Debian generator finds the programs with file and reads their dependencies with
# dpkg-shlibdeps (dpkg-dev); man reads the manual pages.
debian_packages=(dpkg-dev file lintian man-db)
case "${1:-}" in
    --run) ;;
    --package) packages+=("${debian_packages[@]}") ;;
    *) packages+=(libgtest-dev libgmock-dev libvterm-dev libbenchmark-dev "${debian_packages[@]}") ;;
esac
if [ "${1:-}" = "--fuzz" ]; then
    packages+=(clang libclang-rt-14-dev)
fi

missing=()
for package in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" ||
        missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -ne 0 ] && sudo=sudo
echo "Installing: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}" >/dev/null
