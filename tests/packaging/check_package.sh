#!/usr/bin/env bash
# Builds the .deb, checks its dependencies and desktop entry, installs it
# (into the machine when run as root and no lptlab is installed yet,
# otherwise into a scratch root), starts the installed program far enough to
# read its detected addresses through the accessibility bus, and removes it.
# Usage: check_package.sh BUILD_DIR
set -euo pipefail
build=$(realpath "$1")
here=$(dirname "$(realpath "$0")")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

passed=0
failed=0
check() { # description, command...
    local what=$1; shift
    if "$@"; then passed=$((passed + 1)); echo "ok: $what"; else failed=$((failed + 1)); echo "FAIL: $what"; fi
}

(cd "$build" && cpack -G DEB -B "$work/package" >/dev/null)
deb=$(ls "$work"/package/lptlab_*.deb)
depends=$(dpkg-deb -f "$deb" Depends)
check "depends on Qt Widgets ($depends)" grep -q 'libqt6widgets6' <<<"$depends"
check "depends on fonts-liberation" grep -q 'fonts-liberation' <<<"$depends"
mkdir "$work/unpacked"
dpkg-deb -x "$deb" "$work/unpacked"
check "the desktop entry is valid" desktop-file-validate "$work/unpacked/usr/share/applications/lptlab.desktop"
check "the icon is in the hicolor theme" test -s "$work/unpacked/usr/share/icons/hicolor/32x32/apps/lptlab.png"

if [ "$(id -u)" -eq 0 ] && ! dpkg-query -W lptlab >/dev/null 2>&1; then
    check "the package installs" dpkg -i "$deb"
    program=/usr/bin/lptlab
    installed=yes
else
    echo "(not root, or lptlab already installed: trying the package in a scratch root)"
    program=$work/unpacked/usr/bin/lptlab
    installed=no
fi
check "the installed program finds its library and shows the detected addresses" \
    env -u LD_LIBRARY_PATH "$here/../acceptance/run_acceptance.sh" "$program" --smoke
if [ "$installed" = yes ]; then
    check "the package removes cleanly" dpkg -r lptlab
    check "nothing of it is left" bash -c '! ls /usr/bin/lptlab /usr/lib/lptlab /usr/share/applications/lptlab.desktop 2>/dev/null'
fi

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
