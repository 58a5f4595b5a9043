#!/bin/sh
# SPDX-License-Identifier: MIT
# The portable zip holds the program, its licence and Qt's in one folder; unpacked
# anywhere, as on a USB stick, the program runs and answers (driven by the
# program test). Run by with_wine.
# usage: zip_test.sh ZIP PROGRAM-TEST.exe
set -eu
zip=$1
program_test=$2
fail() {
    echo "FAIL: $*" >&2
    exit 1
}
command -v unzip >/dev/null 2>&1 || fail "unzip is missing: install the Debian package unzip"

folder=$(basename "$zip" .zip)
expected="$folder/LICENSE.txt
$folder/Qt-LICENSE.txt
$folder/relations-exercise.exe"
listed=$(unzip -Z1 "$zip" | sort)
on_one_line() {
    printf '%s\n' "$1" | paste -s -d ' ' -
}
[ "$listed" = "$expected" ] || fail "the zip holds $(on_one_line "$listed"), not $(on_one_line "$expected")"

stick="$WINEPREFIX/drive_c/stick"
mkdir -p "$stick"
unzip -q "$zip" -d "$stick"
RELATIONS_PROGRAM="C:\\stick\\$folder\\relations-exercise.exe" "$WINE" "$program_test"
