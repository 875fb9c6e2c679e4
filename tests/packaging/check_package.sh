#!/usr/bin/env bash
# Builds the .deb and checks it as Debian would: lintian finds no error or
# warning, the dependencies, the desktop entry and icon, a manual page for
# every command. Then installs it (into the machine when run as root and no
# lptlab is installed yet, otherwise into a scratch root), renders the manual
# pages, runs lptlab-portcheck from the PATH, starts the installed program far
# enough to read its detected addresses through the accessibility bus, and
# takes it off again (purged, or back to the configuration files an earlier
# lptlab had left).
# Usage: check_package.sh BUILD_DIR
set -euo pipefail
# The package may go into the machine itself: one check at a time, across
# checkouts too.
exec 9>/tmp/lptlab-package-check.lock
flock 9
build=$(realpath "$1")
here=$(dirname "$(realpath "$0")")
work=$(mktemp -d)
installed=no
# dpkg's state of lptlab: installed, config-files (removed, its configuration
# files kept: dpkg-query -W still lists it), not-installed (also when dpkg has
# no record of it)...
lptlab_state() {
    local state
    state=$(dpkg-query -W -f='${db:Status-Status}' lptlab 2>/dev/null || true)
    echo "${state:-not-installed}"
}
state_before=$(lptlab_state)
# Back to the state before: purged, or only removed when an earlier lptlab had
# left configuration files, which stay as they were.
take_off() { if [ "$state_before" = config-files ]; then dpkg --remove lptlab; else dpkg --purge lptlab; fi; }
cleanup() {
    # A run stopped half-way must not leave its package on the machine.
    if [ "$installed" = yes ] && [ "$(lptlab_state)" != "$state_before" ]; then
        take_off >/dev/null 2>&1 || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT
trap "exit 1" INT TERM HUP

passed=0
failed=0
check() { # description, command...
    local what=$1; shift
    if "$@"; then passed=$((passed + 1)); echo "ok: $what"; else failed=$((failed + 1)); echo "FAIL: $what"; fi
}

(cd "$build" && cpack -G DEB -B "$work/package" >/dev/null)
deb=$(ls "$work"/package/lptlab_*.deb)

# Informational tags are shown but allowed.
lintian_clean() {
    lintian --display-info --fail-on error,warning "$deb" 2> >(grep -v 'running with root privileges' >&2)
}
check "lintian finds no error or warning" lintian_clean

depends=$(dpkg-deb -f "$deb" Depends)
check "depends on Qt Widgets ($depends)" grep -q 'libqt6widgets6' <<<"$depends"
check "depends on fonts-liberation" grep -q 'fonts-liberation' <<<"$depends"
mkdir "$work/unpacked"
dpkg-deb -x "$deb" "$work/unpacked"
for entry in "$work"/unpacked/usr/share/applications/*.desktop; do
    check "the desktop entry $(basename "$entry") is valid" desktop-file-validate "$entry"
done
for icon in lptlab lptlab-board; do
    check "the icon $icon is in the hicolor theme" test -s "$work/unpacked/usr/share/icons/hicolor/32x32/apps/$icon.png"
done
mapfile -t commands < <(ls "$work/unpacked/usr/bin")
check "lptlab, lptlab-board and lptlab-portcheck are commands (${commands[*]})" \
    test -x "$work/unpacked/usr/bin/lptlab" -a -x "$work/unpacked/usr/bin/lptlab-board" -a -x "$work/unpacked/usr/bin/lptlab-portcheck"

# Only where no lptlab is on the machine (its configuration files may be).
if [ "$(id -u)" -eq 0 ] && [[ "$state_before" =~ ^(not-installed|config-files)$ ]]; then
    installed=yes
    check "the package installs" dpkg -i "$deb"
    check "dpkg has it installed" test "$(dpkg-query -W -f='${Status}' lptlab)" = "install ok installed"
    root=
else
    echo "(not root, or an lptlab is already on this machine (state $state_before): trying the package in a scratch root)"
    root=$work/unpacked
fi

# The page the man command finds for a command, or the packaged file when man
# cannot look there (scratch root) or this machine's dpkg leaves manual pages out.
manual() { # command
    if [ -z "$root" ] && man -w "$1" >/dev/null 2>&1; then
        man "$1"
    else
        [ -z "$root" ] && echo "(man does not find the page of $1: rendering the packaged file)" >&2
        man -l "$work/unpacked/usr/share/man/man1/$1.1.gz"
    fi
}
renders() { # command
    local text
    text=$(MANWIDTH=80 manual "$1" 2>&1) && grep -q "^NAME" <<<"$text" && grep -Eq "^ *$1 +- " <<<"$text"
}
for command in "${commands[@]}"; do
    check "man $command renders" renders "$command"
done
lptlab_page=$(MANWIDTH=200 manual lptlab 2>/dev/null || true)
for topic in VALMIRE_PORT VALMIRE_SIM_BASE VALMIRE_SIM_PLUG 'adduser .* lp' 'rmmod lp' 'modprobe parport_pc' '^FILES' 'libVALMIRE.so' '/dev/parport'; do
    check "man lptlab tells of $topic" grep -q -- "$topic" <<<"$lptlab_page"
done

portcheck_from_path() {
    local out status=0
    out=$(env -i HOME="$work" PATH="${root:+$root/usr/bin:}/usr/bin:/bin" lptlab-portcheck) || status=$?
    echo "$out" | sed 's/^/    /'
    # 0: a port is usable, 1: none is (as on a machine without one).
    [ "$status" -le 1 ] && grep -q "VALMIRE_PORT=auto would use" <<<"$out"
}
check "lptlab-portcheck runs from the PATH" portcheck_from_path

check "the installed program finds its library and shows the detected addresses" \
    env -u LD_LIBRARY_PATH "$here/../acceptance/run_acceptance.sh" "${root:-}/usr/bin/lptlab" --smoke
if [ "$installed" = yes ]; then
    check "the package comes off cleanly" take_off
    check "dpkg's record of lptlab is as before ($state_before)" test "$(lptlab_state)" = "$state_before"
    check "nothing of it is left" bash -c '! ls -d /usr/bin/lptlab* /usr/lib/lptlab /usr/share/applications/lptlab.desktop /usr/share/doc/lptlab /usr/share/man/man1/lptlab* 2>/dev/null'
fi

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
