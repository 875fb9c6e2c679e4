#!/usr/bin/env bash
# Builds the program and starts it. On a PC without a parallel port the
# port-access library stands in a simulated one.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/packages.sh
scripts/install_deps.sh "${BUILD_PACKAGES[@]}" "${HEADLESS_PACKAGES[@]}"

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)"

if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
    exec build/bin/lptlab
fi

# No display: show the window on a virtual one and keep a picture of it.
shot="$PWD/build/lptlab-screenshot.png"
echo "No display found (DISPLAY and WAYLAND_DISPLAY are unset): running lptlab on a virtual display."
xvfb-run -a -s "-screen 0 1024x768x24" bash -c '
    build/bin/lptlab & app=$!
    sleep 3
    import -window root "$1"
    kill $app; wait $app 2>/dev/null || true
' _ "$shot"
echo "Screenshot of the window: $shot"
