#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Tries the README on a new machine: makes a minimal Debian 12 in a folder with debootstrap,
# clones this tree (its last commit) into /root/quorin there, and runs as root, one after the
# other, the commands of the README's quick start and every line of its Install section, as
# the README writes them. Prints each command with its time and result, the end of its output
# when it fails, and ends with status 1 when any failed.
#   scripts/fresh-check.sh [--keep] [FOLDER]
# FOLDER must not exist or be empty (default: a new folder in ${TMPDIR:-/tmp}). It is removed
# when every command passed, unless --keep is given, and kept for a look otherwise, with each
# command's output in FOLDER/root/fresh-logs/.
# Needs root, debootstrap and the Debian mirror (QUORIN_FRESH_MIRROR, default
# http://deb.debian.org/debian). A developer's tool, not part of .ci/run: it takes minutes.
#
# The quick start's /path/to/quorin is /root/quorin; its commands run in /root. scripts/run.sh
# gets a pseudo-terminal of 80 x 25 and a user's keys: one to end the banner, "Fresh" typed
# into the board name, Esc to save and a key to leave; the saved QUORIN.CNF must hold "Fresh".
# The Install lines run in /root/quorin, the source tree.
set -euo pipefail
umask 022
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
mirror=${QUORIN_FRESH_MIRROR:-http://deb.debian.org/debian}
suite=bookworm

say() { printf '%s\n' "$*"; }
die() { say "fresh-check: $*" >&2; exit 2; }

[ "$(id -u)" -eq 0 ] || die "needs root (debootstrap, chroot and mounts)"
command -v debootstrap >/dev/null || die "debootstrap is missing: apt-get install debootstrap"
keep=false
if [ "${1:-}" = "--keep" ]; then
    keep=true
    shift
fi
if [ $# -gt 0 ]; then
    root=$1
    [ ! -e "$root" ] || [ -z "$(ls -A "$root")" ] || die "$root is not empty"
    mkdir -p "$root"
else
    root=$(mktemp -d "${TMPDIR:-/tmp}/quorin-fresh.XXXXXX")
fi
root=$(cd "$root" && pwd)
logs=/root/fresh-logs  # inside the new system

# The sh blocks of the README section headed "## TITLE", one command a line, from the clone.
readme_commands() {
    awk -v title="## $1" '
        /^## / { inside = ($0 == title); next }
        inside && /^```sh$/ { block = 1; next }
        block && /^```/ { block = 0; next }
        block && NF { print }' "$root/root/quorin/README.md"
}

mounted=()
unmount_all() {
    local i
    for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do umount -l "${mounted[i]}" || true; done
    mounted=()
}
trap unmount_all EXIT
mount_in_root() {  # TYPE OPTIONS PATH
    mount -t "$1" -o "$2" "$1" "$root$3"
    mounted+=("$root$3")
}

# A shell in the new system as root has it after logging in, for the command line that follows.
root_shell=(chroot "$root" /usr/bin/env -i HOME=/root USER=root LOGNAME=root SHELL=/bin/bash
            TERM=xterm-256color PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin
            /bin/bash -c)
in_root() { "${root_shell[@]}" "cd $1 && $2"; }  # FOLDER LINE

# Waits up to $2 seconds for the test $1 (a function's name) to hold while process $pid lives.
wait_until() {
    local test=$1 seconds=$2 start=$SECONDS
    until "$test"; do
        kill -0 "$pid" 2>/dev/null || return 1
        [ $((SECONDS - start)) -lt "$seconds" ] || return 1
        sleep 0.2
    done
}

# scripts/run.sh in a pseudo-terminal, typed at as a user would once the editor shows. The
# typescript is the command's log; the step that went wrong is added to it.
cnf=$root/root/QUORIN.CNF
# shellcheck disable=SC2317  # the four are called by name, from terminal_steps
{
    terminal_taken() { grep -q $'\e\\[?1049h' "$typescript" 2>/dev/null; }
    record_created() { [ -s "$cnf" ]; }
    record_saved() { grep -q Fresh "$cnf"; }
    session_ended() { ! kill -0 "$pid" 2>/dev/null; }
}
# Each step: what to type (after a second, so that a key is not taken for typing ahead and
# dropped), what must follow, within how many seconds, and what it means when it does not.
terminal_steps=(
    "|terminal_taken|3600|the editor never took the terminal"
    "x|record_created|60|a key did not end the banner: no QUORIN.CNF"
    "Fresh\e|record_saved|60|Esc did not save the board name typed"
    "x|session_ended|60|a key at the closing line did not leave"
)
run_in_terminal() {  # FOLDER LINE LOG
    local keys=$root$logs/keys status=0 step keys_typed test seconds failure=""
    typescript=$root$3
    rm -f "$keys" && mkfifo "$keys"
    # A session of its own, so that a stop ends everything it started.
    setsid "${root_shell[@]}" "cd $1 && script -qfec $(printf %q "stty rows 25 cols 80; $2") $3" \
        <"$keys" >/dev/null &
    pid=$!
    exec {typing}>"$keys"
    for step in "${terminal_steps[@]}"; do
        IFS='|' read -r keys_typed test seconds failure <<<"$step"
        [ -z "$keys_typed" ] || { sleep 1; printf '%b' "$keys_typed" >&"$typing"; }
        wait_until "$test" "$seconds" || break
        failure=""
    done
    [ -z "$failure" ] || kill -- -"$pid" 2>/dev/null || true
    wait "$pid" || status=$?
    exec {typing}>&-
    if [ -n "$failure" ]; then
        say "fresh-check: $failure" >>"$typescript"
        [ "$status" -ne 0 ] || status=1
    fi
    return "$status"
}

failures=0
count=0
run_command() {  # FOLDER LINE
    local folder=$1 line=$2 log status=0 start=$SECONDS
    count=$((count + 1))
    log=$logs/$count.log
    if [[ $line == *scripts/run.sh* ]]; then
        run_in_terminal "$folder" "$line" "$log" || status=$?
    else
        in_root "$folder" "$line" >"$root$log" 2>&1 </dev/null || status=$?
    fi
    local took=$((SECONDS - start))
    if [ "$status" -eq 0 ]; then
        printf 'ok      %4ds  %s\n' "$took" "$line"
    else
        printf 'FAILED  %4ds  %s  (status %d; the end of %s:)\n' "$took" "$line" "$status" "$log"
        tail -n 25 "$root$log" | sed 's/^/        | /'
        failures=$((failures + 1))
    fi
}

# The run in one function, which bash reads whole before it starts (and the exit after it), so
# that editing the script does not change a run under way.
main() {
    [ -z "$(git -C "$top" status --porcelain)" ] ||
        say "fresh-check: uncommitted changes are not tried, only the last commit"
    say "Making a minimal Debian $suite in $root"
    start=$SECONDS
    made=$(debootstrap --variant=minbase "$suite" "$root" "$mirror" 2>&1) ||
        { tail -n 25 <<<"$made"; die "debootstrap failed"; }
    mount_in_root proc nosuid,nodev,noexec /proc
    mount_in_root devpts newinstance,ptmxmode=0666,mode=620,gid=5 /dev/pts
    mount_in_root tmpfs mode=1777 /dev/shm
    git clone --quiet "$top" "$root/root/quorin"
    mkdir -p "$root$logs"
    say "ready after $((SECONDS - start))s; the README's commands, in order:"

    quick_start=$(readme_commands "Quick start (Debian)")
    install=$(readme_commands "Install")
    if [ -z "$quick_start" ] || [ -z "$install" ]; then
        die "the README has no quick start or no Install commands"
    fi
    while IFS= read -r line; do run_command /root "${line//\/path\/to\/quorin//root/quorin}"; done <<<"$quick_start"
    while IFS= read -r line; do run_command /root/quorin "$line"; done <<<"$install"

    unmount_all
    if [ "$failures" -ne 0 ]; then
        say "$failures of $count commands failed; the system stays in $root"
        exit 1
    fi
    say "all $count commands passed"
    if $keep; then
        say "the system stays in $root"
    else
        rm -rf --one-file-system "$root"
    fi
}

main
exit
