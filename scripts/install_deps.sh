#!/usr/bin/env bash
# Installs the Debian packages the project needs that are not there yet.
# Usage: scripts/install_deps.sh PACKAGE...
set -euo pipefail
missing() {
    local package
    for package in "$@"; do
        dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' || echo "$package"
    done
}
[ -z "$(missing "$@")" ] && exit 0

sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
# apt-get refuses to run beside another apt-get: installs started together
# (two checkouts, a test beside a build) take turns.
if { exec 9>>/tmp/lptlab-apt.lock; } 2>/dev/null; then flock 9; fi
mapfile -t todo < <(missing "$@")
[ ${#todo[@]} -eq 0 ] && exit 0
echo "Installing: ${todo[*]}"
"${sudo[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get -o DPkg::Lock::Timeout=600 install -y -qq --no-install-recommends "${todo[@]}"
