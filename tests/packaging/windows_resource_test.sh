#!/bin/sh
# SPDX-License-Identifier: MIT
# Compiles the configured Windows resource with the MinGW resource compiler and
# looks in the compiled bytes for the version record and the icon, so that the
# resource stays right without a Windows build.
# Usage: windows_resource_test.sh RC-FILE VERSION ICON-ICO
set -eu
# shellcheck source=common.sh
. "$(dirname "$0")/common.sh"
rc=$1
version=$2
ico=$3

need x86_64-w64-mingw32-windres binutils-mingw-w64-x86-64
need cpp cpp
need iconv libc-bin

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Bytes as " 4e 45 ...", so that a pattern can only match on byte boundaries.
hex_stream() {
    od -An -v -tx1 | tr -d '\n'
}
utf16() {
    printf '%s' "$1" | iconv -f UTF-8 -t UTF-16LE | hex_stream
}
dword() {
    printf ' %02x %02x %02x %02x' $(($1 & 255)) $(($1 >> 8 & 255)) $(($1 >> 16 & 255)) $(($1 >> 24 & 255))
}
# Leading zeros dropped, so that the shell does not read "08" as octal.
decimal() {
    digits=${1#"${1%%[!0]*}"}
    echo "${digits:-0}"
}
occurrences() {
    grep -o -F -- "$1" "$work/res.hex" | wc -l
}

# The MinGW C compiler is not needed: the host preprocessor stands in for it.
x86_64-w64-mingw32-windres --preprocessor=cpp -i "$rc" -O res -o "$work/out.res"
hex_stream <"$work/out.res" >"$work/res.hex"

# "1.00" is 1.0.0.0; the fixed part stores major << 16 | minor, patch << 16 | tweak.
old_ifs=$IFS
IFS=.
# shellcheck disable=SC2086 # split at the dots
set -- $version 0 0 0
IFS=$old_ifs
major=$(decimal "$1") minor=$(decimal "$2") patch=$(decimal "$3") tweak=$(decimal "$4")
most=$((major << 16 | minor))
least=$((patch << 16 | tweak))
fixed=" bd 04 ef fe 00 00 01 00$(dword $most)$(dword $least)$(dword $most)$(dword $least)"
[ "$(occurrences "$fixed")" -eq 1 ] ||
    fail "file and product version are not both $major.$minor.$patch.$tweak"

# FileVersion and ProductVersion strings, UTF-16 with their terminating zero.
[ "$(occurrences "$(utf16 "$version") 00 00")" -eq 2 ] ||
    fail "FileVersion and ProductVersion are not both \"$version\""

# The description is Bulgarian; read as anything but UTF-8 it would be garbled.
[ "$(occurrences "$(utf16 'Видове релации в база данни') 00 00")" -eq 2 ] ||
    fail "FileDescription and ProductName are not the Bulgarian name"

# An icon group with id 1 (type 14, name 1), holding every image of the ICO.
[ "$(occurrences " ff ff 0e 00 ff ff 01 00")" -eq 1 ] || fail "no icon group with id 1"
le() {
    od -An -j "$1" -N "$2" -t "u$2" "$ico" | tr -d ' '
}
count=$(le 4 2)
[ "$count" -ge 1 ] || fail "$ico holds no image"
entry=0
while [ "$entry" -lt "$count" ]; do
    size=$(le $((6 + 16 * entry + 8)) 4)
    offset=$(le $((6 + 16 * entry + 12)) 4)
    image=$(tail -c +$((offset + 1)) "$ico" | head -c "$size" | hex_stream)
    [ "$(occurrences "$image")" -eq 1 ] || fail "image $entry of the icon is not in the resource"
    entry=$((entry + 1))
done

echo "windows resource: version $version and the $count images of the icon found"
