#!/usr/bin/env bash
# Builds the four .debs (lptlab, libvalmire1, libvalmire-dev,
# python3-valmire) with the README's "Installing" commands, run as written in
# a fresh copy of the checkout, and checks them as Debian would: lintian finds no error or
# warning in any, the dependencies, the library's shlibs, symbols and ldconfig
# trigger, the desktop entry and icon, a manual page for every command. Then
# installs them (into the machine when run as root and none of them is
# installed yet, with the README's command; otherwise into a scratch root), renders the manual pages,
# runs lptlab-portcheck from the PATH, starts the installed program far enough
# to read its detected addresses through the accessibility bus, builds the C
# examples with pkg-config and runs them and the Python ones against the
# installed lab board, and takes the packages off again (purged, or back to
# the configuration files an earlier install had left).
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
packages=(lptlab python3-valmire libvalmire-dev libvalmire1) # dependants first
# dpkg's state of a package: installed, config-files (removed, its
# configuration files kept: dpkg-query -W still lists it), not-installed (also
# when dpkg has no record of it)...
package_state() {
    local state
    state=$(dpkg-query -W -f='${db:Status-Status}' "$1" 2>/dev/null || true)
    echo "${state:-not-installed}"
}
states() { local p; for p in "${packages[@]}"; do echo -n "$p:$(package_state "$p") "; done; }
states_before=$(states)
# Back to the states before: purged, or only removed where an earlier install
# had left configuration files, which stay as they were.
take_off() {
    local p
    for p in "${packages[@]}"; do
        if [[ "$states_before" == *"$p:config-files "* ]]; then dpkg --remove "$p"; else dpkg --purge "$p"; fi || return 1
    done
}
cleanup() {
    # A run stopped half-way must not leave its packages on the machine.
    if [ "$installed" = yes ] && [ "$(states)" != "$states_before" ]; then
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

# The README's "Installing": the indented lines under the heading.
source_tree=$(realpath "$here/../..")
mapfile -t install_commands < <(awk '/^## Installing/ {on = 1; next} on && /^    / {print substr($0, 5); found = 1; next}
                                     on && found {exit}' "$source_tree/README.md")
check "the README's Installing shows how to build and install the packages (${install_commands[*]})" \
    test "${#install_commands[@]}" -eq 2
# A fresh copy of the checkout: what git tracks and the new files it does not ignore, no build folder.
copy_checkout() {
    mkdir "$work/checkout"
    (cd "$source_tree" && git ls-files -co --exclude-standard -z | while IFS= read -r -d '' file; do
        [ -e "$file" ] && printf '%s\0' "$file"; done | xargs -0 cp --parents -t "$work/checkout")
}
check "a fresh copy of the checkout" copy_checkout
build_as_written() {
    (cd "$work/checkout" && eval "${install_commands[0]}") >"$work/build.log" 2>&1 || { tail -30 "$work/build.log"; return 1; }
}
check "the README's first command builds the packages in it" build_as_written
declare -A debs
for p in "${packages[@]}"; do
    debs[$p]=$(ls "$work"/checkout/build-deb/"${p}"_*.deb)
done
deb=${debs[lptlab]}
multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH)

# Informational tags are shown but allowed.
lintian_clean() {
    lintian --display-info --fail-on error,warning "$1" 2> >(grep -v 'running with root privileges' >&2)
}
for p in "${packages[@]}"; do
    check "lintian finds no error or warning in $p" lintian_clean "${debs[$p]}"
done

field() { dpkg-deb -f "${debs[$1]}" "$2"; }
depends=$(field lptlab Depends)
check "lptlab depends on Qt Widgets ($depends)" grep -q 'libqt6widgets6' <<<"$depends"
check "lptlab depends on fonts-liberation" grep -q 'fonts-liberation' <<<"$depends"
check "lptlab depends on its library of the same build" grep -q 'libvalmire1 (= ' <<<"$depends"
check "libvalmire1 depends on the C library ($(field libvalmire1 Depends))" grep -q 'libc6' <<<"$(field libvalmire1 Depends)"
check "libvalmire-dev depends on libvalmire1" grep -q 'libvalmire1 (= ' <<<"$(field libvalmire-dev Depends)"
check "python3-valmire is for all architectures and depends on python3 and libvalmire1" \
    eval '[ "$(field python3-valmire Architecture)" = all ] && grep -q "python3" <<<"$(field python3-valmire Depends)" && grep -q "libvalmire1 (= " <<<"$(field python3-valmire Depends)"'
mkdir "$work/control"
dpkg-deb -e "${debs[libvalmire1]}" "$work/control"
check "libvalmire1 declares its SONAME in shlibs and symbols" \
    eval 'grep -q "^libVALMIRE 1 libvalmire1" "$work/control/shlibs" && grep -q "^libVALMIRE.so.1 libvalmire1" "$work/control/symbols"'
check "libvalmire1 activates the ldconfig trigger" grep -qx 'activate-noawait ldconfig' "$work/control/triggers"
mkdir "$work/unpacked"
for p in "${packages[@]}"; do
    dpkg-deb -x "${debs[$p]}" "$work/unpacked"
done
check "the library is in the system's library folder by its SONAME" \
    test -f "$work/unpacked/usr/lib/$multiarch/libVALMIRE.so.1" -a -L "$work/unpacked/usr/lib/$multiarch/libVALMIRE.so"
for entry in "$work"/unpacked/usr/share/applications/*.desktop; do
    check "the desktop entry $(basename "$entry") is valid" desktop-file-validate "$entry"
done
for icon in lptlab lptlab-board; do
    check "the icon $icon is in the hicolor theme" test -s "$work/unpacked/usr/share/icons/hicolor/32x32/apps/$icon.png"
done
mapfile -t commands < <(ls "$work/unpacked/usr/bin")
check "lptlab, lptlab-board and lptlab-portcheck are commands (${commands[*]})" \
    test -x "$work/unpacked/usr/bin/lptlab" -a -x "$work/unpacked/usr/bin/lptlab-board" -a -x "$work/unpacked/usr/bin/lptlab-portcheck"

# Only where none of them is on the machine (their configuration files may be).
if [ "$(id -u)" -eq 0 ] && ! grep -qE ':(installed|half|unpacked|triggers)' <<<"$states_before"; then
    installed=yes
    # As written: sudo is the README's way to root, which this already is.
    check "the packages install with the README's second command" bash -c 'cd "$1" && sudo() { "$@"; } && eval "$2" </dev/null' \
        _ "$work/checkout" "DEBIAN_FRONTEND=noninteractive ${install_commands[1]}"
    check "dpkg has them installed" test "$(states)" = "$(for p in "${packages[@]}"; do echo -n "$p:installed "; done)"
    root=
else
    echo "(not root, or one of them is already on this machine ($states_before): trying the packages in a scratch root)"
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
if [ -z "$root" ]; then
    valmire_page=$(MANWIDTH=200 man 3 valmire 2>/dev/null || true)
else
    valmire_page=$(MANWIDTH=200 man -l "$work/unpacked/usr/share/man/man3/valmire.3.gz" 2>/dev/null || true)
fi
for topic in '^NAME' 'GetLPT1Addr' 'ReadData' 'WriteData' '16-bit signed' 'pkg-config --cflags --libs valmire' 'VALMIRE_PORT' 'lptlab-board' 'adduser STUDENT lp' \
    'status +7 +0x80 +11 +BUSY +yes +STATUS_BUSY' 'control +0 +0x01 +1 +/STROBE +yes' '^WHEN NO PORT IS REACHABLE'; do
    check "man 3 valmire tells of $topic" grep -Eq -- "$topic" <<<"$valmire_page"
done
# The Python module's page, in python3-valmire.
if [ -z "$root" ]; then
    python_page=$(MANWIDTH=200 man 7 valmire 2>/dev/null || true)
else
    python_page=$(MANWIDTH=200 man -l "$work/unpacked/usr/share/man/man7/valmire.7.gz" 2>/dev/null || true)
fi
for topic in '^NAME' 'getInBusy\(\)' 'setDataStrobe\(level\)' 'VALMIRE_LIBRARY' '^EXAMPLE'; do
    check "man 7 valmire tells of $topic" grep -Eq -- "$topic" <<<"$python_page"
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
# What lptlab's Depends brings, and nothing of the development package (no
# libVALMIRE.so link): the program loads the library by its SONAME.
mkdir "$work/program_only"
for p in lptlab libvalmire1; do dpkg-deb -x "${debs[$p]}" "$work/program_only"; done
check "the program runs with libvalmire1 alone, without libvalmire-dev" \
    env -u LD_LIBRARY_PATH "$here/../acceptance/run_acceptance.sh" "$work/program_only/usr/bin/lptlab" --smoke
# A student's program: the C examples built with pkg-config (in a scratch
# root, through its sysroot), then they and the Python ones against the
# installed lab board.
libdir=${root}/usr/lib/$multiarch
examples=$work/examples
cp -r "${root}/usr/share/doc/libvalmire-dev/examples" "$examples"
if [ -z "$root" ]; then
    valmire_flags() { pkg-config --cflags --libs valmire; }
else
    valmire_flags() { PKG_CONFIG_SYSROOT_DIR=$root PKG_CONFIG_LIBDIR=$libdir/pkgconfig pkg-config --cflags --libs valmire; }
fi
# shellcheck disable=SC2046,SC2005 # echo joins the words
check "pkg-config names the library and its header's folder ($(echo $(valmire_flags)))" \
    eval '[ "$(echo $(valmire_flags))" = "${root:+-I$root/usr/include -L$libdir }-lVALMIRE" ]'
build_examples() {
    local example
    for example in count_leds copy_switches send_byte lcd_hello step_motor print_text count_digit show_number; do
        # shellcheck disable=SC2046 # the flags are words
        cc -Wall -Wextra -Werror "$examples/$example.c" $(valmire_flags) -o "$examples/$example" || return 1
    done
}
check "the C examples build with pkg-config" build_examples
if [ -z "$root" ]; then
    check "a student's program finds the library by its SONAME, in the system's folder" \
        grep -Eq "libVALMIRE.so.1 => (/usr)?/lib/$multiarch/libVALMIRE.so.1" <(ldd "$examples/count_leds")
    # Isolated (-I): the module the package installed, not a folder that the
    # working directory happens to hold.
    check "the Python module loads the system's library" test "$(env -u VALMIRE_LIBRARY \
        /usr/bin/python3 -I -B -c 'import valmire; print(valmire.Library().path)')" = "/usr/lib/$multiarch/libVALMIRE.so.1"
fi
check "the examples in C and Python run against the installed lab board" \
    "$here/../examples/run_examples.sh" "$libdir" "$build/bin/valmire_probe" "${root}/usr/bin/lptlab-board" \
    "$examples" "$examples" "${root}/usr/lib/python3/dist-packages"

if [ "$installed" = yes ]; then
    check "the packages come off cleanly" take_off
    check "dpkg's record of them is as before ($states_before)" test "$(states)" = "$states_before"
    check "nothing of them is left" bash -c '! ls -d /usr/bin/lptlab* /usr/lib/lptlab /usr/share/applications/lptlab.desktop \
        /usr/share/doc/lptlab /usr/share/doc/libvalmire* /usr/share/doc/python3-valmire /usr/share/man/man1/lptlab* \
        /usr/share/man/man3/valmire.3.gz /usr/lib/*/libVALMIRE* /usr/lib/*/pkgconfig/valmire.pc /usr/include/valmire.h \
        /usr/lib/python3/dist-packages/valmire 2>/dev/null'
fi

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
