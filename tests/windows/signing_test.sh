#!/bin/sh
# SPDX-License-Identifier: MIT
# The packages that signed_packages.sh made: osslsigncode verify accepts
# setup.exe, the MSI and the program inside the zip and the MSI, against the
# certificate that signed them, and refuses the program as the build left
# it, unsigned.
# usage: signing_test.sh PACKAGES-FOLDER PACKAGE-NAME UNSIGNED-PROGRAM.exe
set -eu
packages=$1
name=$2
unsigned=$3
# shellcheck source=../packaging/common.sh
. "$(dirname "$0")/../packaging/common.sh"
need osslsigncode osslsigncode
need unzip unzip
need msiextract msitools

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
verified() {
    osslsigncode verify -CAfile "$packages/certificate.pem" -in "$1" >"$work/verify.log" 2>&1
}

mkdir "$work/zip" "$work/msi"
unzip -q "$packages/$name.zip" -d "$work/zip"
msiextract -C "$work/msi" "$packages/$name.msi" >/dev/null
in_msi=$(find "$work/msi" -name relations-exercise.exe)
[ -n "$in_msi" ] || fail "the MSI holds no relations-exercise.exe"
for file in "$packages/$name-setup.exe" "$packages/$name.msi" \
    "$work/zip/$name/relations-exercise.exe" "$in_msi"; do
    verified "$file" || {
        cat "$work/verify.log" >&2
        fail "${file#"$work"/} is not signed by the certificate"
    }
    echo "signed: ${file#"$work"/}"
done
! verified "$unsigned" || fail "$unsigned, unsigned, passes as signed"
