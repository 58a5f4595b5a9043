#!/bin/sh
# SPDX-License-Identifier: MIT
# Makes the packages that the Windows tests install, signed as a school or a
# distributor signs them with its own certificate, here a throwaway one made
# for the run and left beside them (certificate.pem): CPack, with
# RELATIONS_SIGNING_CERTIFICATE set (scripts/sign-windows), signs the program
# before it packs it, then setup.exe and the MSI.
# usage: signed_packages.sh CPACK CPACK-CONFIG FOLDER
set -eu
cpack=$1
config=$2
folder=$3
. "$(dirname "$0")/../packaging/common.sh"
need openssl openssl
need osslsigncode osslsigncode

rm -rf "$folder"
mkdir -p "$folder"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf 'throwaway\n' >"$work/password"
openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj "/CN=relations-exercise test signer" \
    -addext extendedKeyUsage=codeSigning -keyout "$work/key.pem" -out "$folder/certificate.pem" \
    2>/dev/null
openssl pkcs12 -export -inkey "$work/key.pem" -in "$folder/certificate.pem" \
    -passout "file:$work/password" -out "$work/certificate.p12"

RELATIONS_SIGNING_CERTIFICATE="$work/certificate.p12" RELATIONS_SIGNING_PASSWORD_FILE="$work/password" \
    "$cpack" --config "$config" -B "$folder"
