#!/bin/sh
# SPDX-License-Identifier: MIT
# A signature adds to the release files and changes nothing else, so that a
# school checks a signed file against SHA256SUMS once its signature is
# removed:
# - setup.exe and the MSI as released (in RELEASE-FOLDER, unsigned), signed
#   as finished files are (scripts/sign-windows) and given back by
#   "osslsigncode remove-signature", are the released bytes;
# - the program that the packages signed at build time carry (in
#   SIGNED-FOLDER, signed_packages.sh), in the zip and in the MSI, with its
#   signature removed is the released program.
# usage: signature_removal_test.sh RELEASE-FOLDER SIGNED-FOLDER PACKAGE-NAME
set -eu
release=$1
signed=$2
name=$3
# shellcheck source=../packaging/common.sh
. "$(dirname "$0")/../packaging/common.sh"
# shellcheck source=test_certificate.sh
. "$(dirname "$0")/test_certificate.sh"
need openssl openssl
need osslsigncode osslsigncode
need unzip unzip
need msiextract msitools
sign_windows=$(cd "$(dirname "$0")/../.." && pwd)/scripts/sign-windows

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
make_certificate "$work"

# remove_signature SIGNED UNSIGNED: writes UNSIGNED, SIGNED without its signature.
remove_signature() {
    rm -f "$2"
    osslsigncode remove-signature -in "$1" -out "$2" >"$work/remove.log" 2>&1 || {
        cat "$work/remove.log" >&2
        fail "osslsigncode cannot remove the signature of $1"
    }
}

for file in "$name-setup.exe" "$name.msi"; do
    cp "$release/$file" "$work/$file"
    "$sign_windows" "$work/$file" >/dev/null
    ! cmp -s "$work/$file" "$release/$file" || fail "scripts/sign-windows left $file unsigned"
    remove_signature "$work/$file" "$work/unsigned-$file"
    cmp -s "$work/unsigned-$file" "$release/$file" ||
        fail "$file, signed and its signature removed, is not the released $file"
    echo "signed, its signature removed: the released $file"
done

mkdir "$work/released" "$work/zip" "$work/msi"
unzip -q "$release/$name.zip" -d "$work/released"
unzip -q "$signed/$name.zip" -d "$work/zip"
msiextract -C "$work/msi" "$signed/$name.msi" >/dev/null
released_program=$work/released/$name/relations-exercise.exe
for program in "$work/zip/$name/relations-exercise.exe" "$(find "$work/msi" -name relations-exercise.exe)"; do
    [ -f "$program" ] || fail "a signed package holds no relations-exercise.exe"
    ! cmp -s "$program" "$released_program" || fail "${program#"$work"/} is not signed"
    remove_signature "$program" "$work/unsigned.exe"
    cmp -s "$work/unsigned.exe" "$released_program" ||
        fail "${program#"$work"/}, its signature removed, is not the released program"
    echo "signed at build time, its signature removed: the released program (${program#"$work"/})"
done
