#!/bin/sh
# SPDX-License-Identifier: MIT
# What a school's deployment does with the MSI, silently: install it for every
# user and find the program, its Start-menu entry and its entry in Apps &
# features, with its name, version, publisher and icon; start the program
# (driven by the program test); install the same package built as a newer
# version over it and find one entry, of the newer version; find the older
# one refused; remove it, and find nothing left of it. Each msiexec returns
# when it is done. Run by with_wine.
# usage: msi_test.sh MSI NEWER-MSI PROGRAM-TEST.exe DIALOG-TEXT.exe VERSION NEWER-VERSION ICON.ico
set -eu
msi=$1
newer_msi=$2
program_test=$3
dialog_text=$4
version=$5
newer_version=$6
icon=$7
# shellcheck source=common.sh
. "$(dirname "$0")/common.sh"
msi=$(windows_path "$msi")
newer_msi=$(windows_path "$newer_msi")
products='HKLM\Software\Classes\Installer\Products'

# The one entry of the program in Apps & features, at VERSION.
the_entry() {
    entries=$(keys_with "$uninstall_key" DisplayName "$title")
    [ "$(echo "$entries" | wc -w)" -eq 1 ] ||
        fail "Apps & features has $(echo "$entries" | wc -w) entries named $title"
    expect_values "$uninstall_key" "$entries" <<EOF
DisplayName|REG_SZ|$title
DisplayVersion|REG_SZ|$1
Publisher|REG_SZ|relations-exercise developers
InstallLocation|REG_SZ|$program_folder\\
NoModify|REG_DWORD|1
WindowsInstaller|REG_DWORD|1
EOF
}

snapshot >"$work/before"
"$WINE" msiexec /i "$msi" /qn || fail "msiexec /i /qn ended with status $?"
[ "$(program_files)" = "LICENSE.txt Qt-LICENSE.txt relations-exercise.exe " ] ||
    fail "the program's folder holds $(program_files)"
# Wine's Windows Installer puts a machine's Start-menu entries in the user's
# Start menu (a FIXME of Wine's); Windows puts them in the one of every user.
entries=$(find "$drive_c/ProgramData" "$drive_c/users" -path "*/Start Menu/Programs/*" -newer "$work/before")
[ "$(basename "$entries")" = "$title.lnk" ] || fail "the Start menu gained $entries"
the_entry "$version"
# Apps & features shows the icon that the product registers; Windows
# Installer, not this entry, holds it. (Wine's leaves EstimatedSize 0, which
# Windows Installer computes from the files.)
product=$(keys_with "$products" ProductName "$title")
product_icon=$(registry_values "$products" | awk -F '|' -v product="$product" \
    '$1 == product && $2 == "ProductIcon" { print $4 }')
cmp -s "$(unix_path "$product_icon")" "$icon" || fail "the product's icon, $product_icon, is not the program's"
echo "installed: the program, its Start-menu entry and its entry in Apps & features, with its icon"

RELATIONS_PROGRAM="$program" "$WINE" "$program_test"

"$WINE" msiexec /i "$newer_msi" /qn || fail "msiexec /i NEWER /qn ended with status $?"
the_entry "$newer_version"
echo "upgraded: one entry, at $newer_version"

# Refused silently with a failing status, and with a message to whoever
# opens the file.
status=0
"$WINE" msiexec /i "$msi" /qn || status=$?
[ "$status" -ne 0 ] || fail "the older version installed over the newer"
"$WINE" msiexec /i "$msi" &
opened=$!
message=$("$WINE" "$dialog_text") || fail "opening the older version shows no message"
wait "$opened" || true
# shellcheck disable=SC1111 # the program's own quotation marks
case "$message" in
*"по-нова версия на „$title“"*) ;;
*) fail "opening the older version says: $message" ;;
esac
the_entry "$newer_version"
echo "the older version refused: $message"

"$WINE" msiexec /x "$newer_msi" /qn || fail "msiexec /x /qn ended with status $?"
snapshot >"$work/after"
expect_nothing_left "$work/before" "$work/after" "msiexec /x"
echo "uninstalled: nothing left when msiexec returned"
