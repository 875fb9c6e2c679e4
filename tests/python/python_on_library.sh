#!/usr/bin/env bash
# Runs Debian's python3 on the port-access library LIBRARY. A library built with the
# sanitizers needs their runtimes loaded before anything else, which the
# interpreter is not built to do: they are preloaded, and leak detection is
# left to the C++ tests (the interpreter keeps its memory at exit). The
# runtimes are found without any preload this script inherited (a test run
# through it that runs programs through it again), which ldd would list
# apart.
# Usage: python_on_library.sh LIBRARY PYTHON_ARGUMENTS...
set -euo pipefail
library=$1
shift
preload=$(env -u LD_PRELOAD ldd "$library" | awk '/lib(a|ub)san\.so/ {print $3}' | paste -sd: -)
if [ -n "$preload" ]; then
    export LD_PRELOAD=$preload ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0
fi
# Debian's own interpreter, the one python3-valmire is made for.
exec /usr/bin/python3 "$@"
