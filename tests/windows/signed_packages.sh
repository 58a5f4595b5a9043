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
# shellcheck source=../packaging/common.sh
. "$(dirname "$0")/../packaging/common.sh"
# shellcheck source=test_certificate.sh
. "$(dirname "$0")/test_certificate.sh"
need openssl openssl
need osslsigncode osslsigncode

rm -rf "$folder"
mkdir -p "$folder"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
make_certificate "$work"
cp "$work/certificate.pem" "$folder"

"$cpack" --config "$config" -B "$folder"
