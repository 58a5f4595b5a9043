#!/bin/sh
# SPDX-License-Identifier: MIT
# setup.exe and the MSI install into the same folder, so each refuses while
# the other is installed: silently with a failing status, and with a message
# to whoever opens it; the installed edition stays whole. Run by with_wine.
# usage: editions_test.sh SETUP.exe MSI DIALOG-TEXT.exe
set -eu
setup=$1
msi=$2
dialog_text=$3
# shellcheck source=common.sh
. "$(dirname "$0")/common.sh"
msi=$(windows_path "$msi")

# Fails unless COMMAND... refuses and the installed folder still holds FILES:
# a failing status when run with its SILENT switch, then a message that
# matches MESSAGE-PATTERN when opened.
expect_refusal() {
    files=$1
    message_pattern=$2
    silent=$3
    shift 3
    status=0
    "$WINE" "$@" "$silent" || status=$?
    [ "$status" -ne 0 ] || fail "$* installed over the other edition"
    "$WINE" "$@" &
    opened=$!
    message=$("$WINE" "$dialog_text") || fail "$* shows no message when opened"
    wait "$opened" || true
    # shellcheck disable=SC2254 # a pattern
    case "$message" in
    $message_pattern) ;;
    *) fail "$* says: $message" ;;
    esac
    [ "$(program_files)" = "$files" ] || fail "after $*, the program's folder holds $(program_files)"
    printf 'refused: %s\n' "$message"
}

snapshot >"$work/before"

"$WINE" "$setup" /S || fail "setup.exe /S ended with status $?"
# shellcheck disable=SC1111 # the program's own quotation marks
expect_refusal "LICENSE.txt Qt-LICENSE.txt Uninstall-worker.exe Uninstall.exe relations-exercise.exe " \
    "*„$title“ вече е инсталирана с инсталатора setup.exe*" /qn msiexec /i "$msi"
! keys_with "$uninstall_key" DisplayName "$title" | grep -q -v -x relations-exercise ||
    fail "the MSI left an entry in Apps & features"
run_command_line "\"$program_folder\\Uninstall.exe\" /S" || fail "Uninstall.exe /S ended with status $?"

"$WINE" msiexec /i "$msi" /qn || fail "msiexec /i /qn ended with status $?"
# shellcheck disable=SC1111 # the program's own quotation marks
expect_refusal "LICENSE.txt Qt-LICENSE.txt relations-exercise.exe " \
    "*„$title“ вече е инсталирана от MSI пакета си*" /S "$setup"
! keys_with "$uninstall_key" DisplayName "$title" | grep -q -x relations-exercise ||
    fail "setup.exe left an entry in Apps & features"
"$WINE" msiexec /x "$msi" /qn || fail "msiexec /x /qn ended with status $?"

snapshot >"$work/after"
expect_nothing_left "$work/before" "$work/after" "the two editions"
