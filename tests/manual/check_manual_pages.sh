#!/usr/bin/env bash
# The manual pages as built: each renders with man --warnings without a
# warning, and the pin maps of valmire(3) and valmire(7) are the library's
# own, as pin_map_table prints it from the lab board's connector table, the
# library's inversions and the header's bit names.
# Usage: check_manual_pages.sh BUILD_DIR PIN_MAP_TABLE
set -euo pipefail
build=$(realpath "$1")
pin_map=$(realpath "$2")
passed=0
failed=0
check() { # description, command...
    local what=$1; shift
    if "$@"; then passed=$((passed + 1)); echo "ok: $what"; else failed=$((failed + 1)); echo "FAIL: $what"; fi
}

pages=("$build"/man/man1/*.1 "$build"/man/man3/valmire.3 "$build"/man/man7/valmire.7)
check "the pages are built (${#pages[@]})" test "${#pages[@]}" -ge 5
for page in "${pages[@]}"; do
    warnings=$(MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null || echo "man failed")
    check "$(basename "$page") renders without warnings${warnings:+: $warnings}" test -z "$warnings"
done

# A page's table rows (tab-separated, between .TS and .TE, after the format
# line and the header), roff's \- as -.
table() { awk '/^\.TE/ {on = 0} on > 2 && !/^_$/ {print} /^\.TS/ || on {on++}' "$1" | sed 's/\\-/-/g'; }
library=$("$pin_map" | sort)
# valmire(3): register bit mask pin signal inverted name; rows with a pin.
manual3=$(table "$build/man/man3/valmire.3" | awk -F'\t' '$4 ~ /^[0-9]+$/' | sort)
check "valmire(3)'s pin map is the library's" test "$manual3" = "$library"
[ "$manual3" = "$library" ] || diff <(echo "$library") <(echo "$manual3") || true
# valmire(7): pin signal register bit inverted method.
manual7=$(table "$build/man/man7/valmire.7" | awk -F'\t' '{print $3 "\t" $4 "\t" $1 "\t" $2 "\t" $5}' | sort)
library7=$(awk -F'\t' '{print $1 "\t" $2 "\t" $4 "\t" $5 "\t" $6}' <<<"$library" | sort)
check "valmire(7)'s pin map is the library's" test "$manual7" = "$library7"
[ "$manual7" = "$library7" ] || diff <(echo "$library7") <(echo "$manual7") || true

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
