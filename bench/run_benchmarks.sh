#!/usr/bin/env bash
# Builds the benchmarks (optimised, in build-bench/) and prints every figure
# beside its floor, with ratios and targets. Not part of ./test.sh.
# Usage: run_benchmarks.sh [PART...]   (the parts bench/report.py names; all by default)
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
scripts/install_deps.sh "${BUILD_PACKAGES[@]}" "${HEADLESS_PACKAGES[@]}" "${TEST_PACKAGES[@]}" libbenchmark-dev
cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build-bench --target bench -j"$(nproc)" >/dev/null
echo "Machine: $(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //'), $(date -u +%Y-%m-%d)"
/usr/bin/python3 bench/report.py build-bench/bin "$@"
