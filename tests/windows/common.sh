# SPDX-License-Identifier: MIT
# shellcheck shell=sh
# shellcheck disable=SC2034 # its variables are for the tests that source it
# Sourced by the tests of what a school installs, which with_wine runs: the
# machine's files and registry keys, the values of a registry key, Windows
# paths, and a command line run as a deployment tool runs one.

fail() {
    printf 'FAIL: %s\n' "$*" >&2
    exit 1
}

title="Видове релации в база данни"
drive_c="$WINEPREFIX/drive_c"
program_folder='C:\Program Files\relations-exercise'
program="$program_folder"'\relations-exercise.exe'
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall'
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The Windows path of a file outside the machine, through Wine's drive Z:.
windows_path() {
    # shellcheck disable=SC1003 # a backslash, which tr reads escaped
    printf 'Z:%s\n' "$1" | tr / '\\'
}

# The Unix path of a file on the machine's drive C:.
unix_path() {
    # shellcheck disable=SC1003 # a backslash, which tr reads escaped
    printf '%s\n' "$drive_c${1#C:}" | tr '\\' /
}

# The files of the program's folder, on one line in a fixed order.
program_files() {
    # shellcheck disable=SC2012 # the names alone, sorted
    LC_ALL=C ls -A "$(unix_path "$program_folder")" 2>/dev/null | tr '\n' ' '
}

# Every file of the machine and every key of its registry's Software, but
# for Wine's scratch files and Windows Installer's own folder and keys, which
# stay once made. Wine writes the registry into its files when its server
# ends, once no program runs: the files are listed first, as they are when
# this is called.
snapshot() {
    find "$drive_c" ! -path "*/Temp/*" ! -path "*/temp/*" ! -path "$drive_c/windows/Installer" |
        sort
    "$WINESERVER" -w
    for hive in system user; do
        sed -n "s/^\[\(Software\\\\[^]]*\)\].*/$hive \1/p" "$WINEPREFIX/$hive.reg"
    done |
        grep -v -x -E 'system Software\\\\Classes\\\\Installer(\\\\Features|\\\\Products|\\\\UpgradeCodes)?' |
        grep -v -x -E 'system Software\\\\Microsoft\\\\Windows\\\\CurrentVersion\\\\Installer\\\\(UpgradeCodes|UserData(\\\\S-1-5-18(\\\\Components|\\\\Products)?)?)' |
        sort
}

# Fails, naming them, if files or keys are in the snapshot AFTER and not in
# the snapshot BEFORE: what WHEN left behind. (Wine drops some keys of its
# own between runs.)
expect_nothing_left() {
    comm -13 "$1" "$2" >"$work/left"
    [ ! -s "$work/left" ] || {
        cat "$work/left" >&2
        fail "$3 left the above behind"
    }
}

# The values of the keys under KEY, a line each: SUBKEY|NAME|TYPE|VALUE,
# SUBKEY being the last part of the value's key. Strings are given as they
# are; other types as reg export writes them.
registry_values() {
    "$WINE" reg export "$1" "$(windows_path "$work/export.reg")" /y >/dev/null 2>&1 || return 0
    iconv -f UTF-16 -t UTF-8 "$work/export.reg" | tr -d '\r' |
        sed -e ':joined' -e '/\\$/{N;s/\\\n *//;b joined' -e '}' |
        awk '
            function unescaped(text) {
                gsub(/\\\\/, "\001", text)
                gsub(/\\"/, "\"", text)
                gsub(/\001/, "\\", text)
                return text
            }
            /^\[/ { key = $0; sub(/^.*\\/, "", key); sub(/\]$/, "", key); next }
            match($0, /^"([^"\\]|\\.)*"=/) {
                name = unescaped(substr($0, 2, RLENGTH - 3))
                data = substr($0, RLENGTH + 1)
                if (data ~ /^"/) { type = "REG_SZ"; data = unescaped(substr(data, 2, length(data) - 2)) }
                else if (data ~ /^dword:/) { type = "REG_DWORD"; data = substr(data, 7) }
                else if (data ~ /^hex\(2\):/) type = "REG_EXPAND_SZ"
                else type = "other"
                print key "|" name "|" type "|" data
            }'
}

# The subkeys of KEY whose value NAME is the string TEXT.
keys_with() {
    registry_values "$1" | awk -F '|' -v name="$2" -v text="$3" \
        '$2 == name && $3 == "REG_SZ" && $4 == text { print $1 }'
}

# Fails unless the subkey ENTRY of KEY holds each value of the table on
# standard input, a line each: NAME|TYPE|VALUE, a DWORD in hexadecimal.
expect_values() {
    registry_values "$1" | awk -F '|' -v entry="$2" '$1 == entry' | cut -d '|' -f 2- >"$work/values"
    while IFS='|' read -r name type value; do
        case "$type" in
        REG_DWORD) value=$(printf '%08x' "$value") ;;
        esac
        grep -q -x -F "$name|$type|$value" "$work/values" ||
            fail "$2 has no $type $name of $value but: $(grep "^$name|" "$work/values" || echo nothing)"
    done
}

# Runs a command line as Apps & features or a deployment tool runs it, from
# a batch file, and returns its status once it has ended.
run_command_line() {
    printf '@%s\r\n' "$1" >"$work/run.bat"
    "$WINE" cmd /c "$(windows_path "$work/run.bat")"
}
