#!/bin/sh
# SPDX-License-Identifier: MIT
# What a school does with the installer, silently: install for every user,
# find the program, its Start-menu entry and its entry in Apps & features,
# start it (driven by the program test), uninstall, and find nothing left of
# it. Run by with_wine.
# usage: installer_test.sh SETUP.exe PROGRAM-TEST.exe VERSION
set -eu
setup=$1
program_test=$2
version=$3
fail() {
    echo "FAIL: $*" >&2
    exit 1
}

drive_c="$WINEPREFIX/drive_c"
folder="$drive_c/Program Files/relations-exercise"
menu="$drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Видове релации в база данни"
entry='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\relations-exercise'

# Every file and registry key of the machine, but for Wine's own scratch files.
snapshot() {
    find "$drive_c" ! -path "*/Temp/*" ! -path "*/temp/*" | sort
    "$WINE" reg query 'HKLM\Software' /s 2>/dev/null | grep '^HKEY' | sort
}
# A value of the uninstall entry, as the registry holds it.
entry_value() {
    "$WINE" reg query "$entry" /v "$1" 2>/dev/null | tr -d '\r' |
        sed -n "s/^[[:space:]]*$1[[:space:]]*REG_SZ[[:space:]]*//p"
}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
snapshot >"$work/before"
"$WINE" "$setup" /S
[ -f "$folder/relations-exercise.exe" ] || fail "no program in $folder"
[ -f "$folder/LICENSE.txt" ] || fail "no licence in $folder"
[ -f "$folder/Qt-LICENSE.txt" ] || fail "no licence of Qt in $folder"
[ -f "$menu/Видове релации в база данни.lnk" ] || fail "no Start-menu entry in $menu"
[ "$(entry_value DisplayVersion)" = "$version" ] || fail "Apps & features does not show version $version"
[ "$(entry_value DisplayIcon)" = 'C:\Program Files\relations-exercise\relations-exercise.exe' ] ||
    fail "Apps & features shows no icon of the program"
echo "installed: the program, its Start-menu entry and version $version in Apps & features"

RELATIONS_PROGRAM='C:\Program Files\relations-exercise\relations-exercise.exe' "$WINE" "$program_test"

# The uninstaller runs a copy of itself from the temporary folder and
# returns at once; the copy is done when Wine has no program left running.
"$WINE" 'C:\Program Files\relations-exercise\Uninstall.exe' /S
"$WINESERVER" -w
snapshot >"$work/after"
if ! diff "$work/before" "$work/after" >"$work/left"; then
    cat "$work/left" >&2
    fail "the uninstaller left the above behind"
fi
echo "uninstalled: nothing left"
