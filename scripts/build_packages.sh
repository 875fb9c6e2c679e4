#!/usr/bin/env bash
# Builds the four Debian packages (lptlab, libvalmire1, libvalmire-dev,
# python3-valmire) from this checkout into BUILD_DIR, installing with
# apt-get whatever the build needs first. The build folder is one of its own,
# without the tests, so that it leaves the developer's build/ as it is. The
# README's "Installing" runs it as it is; so does the package check, on a
# fresh copy of the tree.
# Usage: scripts/build_packages.sh [BUILD_DIR]   (default: build-deb)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-deb}
source scripts/packages.sh
scripts/install_deps.sh "${BUILD_PACKAGES[@]}" "${PACKAGING_PACKAGES[@]}"

cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLPTLAB_TESTS=OFF >/dev/null
cmake --build "$build" -j"$(nproc)"
(cd "$build" && cpack -G DEB >/dev/null)
ls "$build"/*.deb
