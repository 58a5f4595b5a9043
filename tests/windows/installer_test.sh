#!/bin/sh
# SPDX-License-Identifier: MIT
# What a school does with setup.exe, silently: install for every user, and
# again over that; find the program, its one Start-menu entry and its entry
# in Apps & features, each value of the type that Windows documents; start
# the program (driven by the program test); remove it with the entry's own
# silent command, and find nothing left of it the moment that command
# returns. Run by with_wine.
# usage: installer_test.sh SETUP.exe PROGRAM-TEST.exe VERSION
set -eu
setup=$1
program_test=$2
version=$3
# shellcheck source=common.sh
. "$(dirname "$0")/common.sh"

entry=relations-exercise
menu="$drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs"
folder=$(unix_path "$program_folder")

snapshot >"$work/before"
for run in first second; do
    "$WINE" "$setup" /S || fail "setup.exe /S, run a $run time, ended with status $?"
done
# NSIS's uninstaller sits beside Uninstall.exe, which waits for it.
[ "$(program_files)" = "LICENSE.txt Qt-LICENSE.txt Uninstall-worker.exe Uninstall.exe relations-exercise.exe " ] ||
    fail "the program's folder holds $(program_files)"
snapshot >"$work/installed"
added_to_menu=$(comm -13 "$work/before" "$work/installed" | grep -F "$menu/" || true)
[ "$added_to_menu" = "$menu/$title.lnk" ] ||
    fail "the Start menu gained $added_to_menu, not one entry named $title"

# EstimatedSize is in KiB, of the folder's files.
kib=$(($(cat "$folder"/* | wc -c) / 1024))
expect_values "$uninstall_key" "$entry" <<EOF
DisplayName|REG_SZ|$title
DisplayVersion|REG_SZ|$version
Publisher|REG_SZ|relations-exercise developers
DisplayIcon|REG_SZ|$program
InstallLocation|REG_SZ|$program_folder
UninstallString|REG_SZ|"$program_folder\\Uninstall.exe"
QuietUninstallString|REG_SZ|"$program_folder\\Uninstall.exe" /S
EstimatedSize|REG_DWORD|$kib
NoModify|REG_DWORD|1
NoRepair|REG_DWORD|1
EOF
echo "installed: the program, its Start-menu entry and its entry in Apps & features"

RELATIONS_PROGRAM="$program" "$WINE" "$program_test"

quiet=$(registry_values "$uninstall_key" | awk -F '|' -v entry="$entry" \
    '$1 == entry && $2 == "QuietUninstallString" { print $4 }')
run_command_line "$quiet" || fail "$quiet ended with status $?"
! "$WINE" reg query "$uninstall_key\\$entry" >/dev/null 2>&1 ||
    fail "when $quiet returned, Apps & features still had its entry"
snapshot >"$work/after"
expect_nothing_left "$work/before" "$work/after" "when $quiet returned, it"
echo "uninstalled: nothing left when the silent uninstaller returned"
