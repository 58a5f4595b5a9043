#!/bin/sh
# SPDX-License-Identifier: MIT
# Signing as a school or a distributor does it with its own certificate, here
# a throwaway one made for the run: CPack, with RELATIONS_SIGNING_CERTIFICATE
# set (scripts/sign-windows), signs the program before it packs it, then
# setup.exe and the MSI. osslsigncode verify accepts each of them, and the
# program inside the zip and the MSI, against that certificate, and refuses
# the same files unsigned.
# usage: signing_test.sh CPACK CPACK-CONFIG UNSIGNED-PACKAGES-FOLDER PACKAGE-NAME
set -eu
cpack=$1
config=$2
unsigned=$3
name=$4
. "$(dirname "$0")/../packaging/common.sh"
need openssl openssl
need osslsigncode osslsigncode
need unzip unzip
need msiextract msitools

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf 'throwaway\n' >"$work/password"
openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj "/CN=relations-exercise test signer" \
    -addext extendedKeyUsage=codeSigning -keyout "$work/key.pem" -out "$work/certificate.pem" \
    2>/dev/null
openssl pkcs12 -export -inkey "$work/key.pem" -in "$work/certificate.pem" \
    -passout "file:$work/password" -out "$work/certificate.p12"

RELATIONS_SIGNING_CERTIFICATE="$work/certificate.p12" RELATIONS_SIGNING_PASSWORD_FILE="$work/password" \
    "$cpack" --config "$config" -B "$work/signed" >"$work/cpack.log" 2>&1 || {
    cat "$work/cpack.log" >&2
    fail "cpack with a certificate failed"
}

# The program, setup.exe and the MSI of a folder of packages, unpacked into FOLDER.
files_of() {
    mkdir -p "$2/zip" "$2/msi"
    unzip -q "$1/$name.zip" -d "$2/zip"
    msiextract -C "$2/msi" "$1/$name.msi" >/dev/null
    echo "$2/zip/$name/relations-exercise.exe"
    echo "$1/$name-setup.exe"
    echo "$1/$name.msi"
    find "$2/msi" -name relations-exercise.exe
}
verified() {
    osslsigncode verify -CAfile "$work/certificate.pem" -in "$1" >"$work/verify.log" 2>&1
}

files_of "$work/signed" "$work/signed-files" >"$work/signed-list"
[ "$(wc -l <"$work/signed-list")" -eq 4 ] || fail "the MSI holds no relations-exercise.exe"
while read -r file; do
    verified "$file" || {
        cat "$work/verify.log" >&2
        fail "${file#"$work"/} is not signed by the certificate"
    }
    echo "signed: ${file#"$work"/}"
done <"$work/signed-list"
files_of "$unsigned" "$work/unsigned-files" | while read -r file; do
    ! verified "$file" || fail "$file, unsigned, passes as signed"
done
