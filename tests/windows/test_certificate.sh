# SPDX-License-Identifier: MIT
# shellcheck shell=sh
# Sourced by the signing tests. make_certificate FOLDER makes a code-signing
# certificate for the run alone, as a school's own would be: FOLDER/certificate.pem,
# and with its key FOLDER/certificate.p12, whose password is in FOLDER/password;
# and names them to scripts/sign-windows (RELATIONS_SIGNING_CERTIFICATE,
# RELATIONS_SIGNING_PASSWORD_FILE).
make_certificate() {
    printf 'throwaway\n' >"$1/password"
    openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj "/CN=relations-exercise test signer" \
        -addext extendedKeyUsage=codeSigning -keyout "$1/key.pem" -out "$1/certificate.pem" \
        2>/dev/null
    openssl pkcs12 -export -inkey "$1/key.pem" -in "$1/certificate.pem" \
        -passout "file:$1/password" -out "$1/certificate.p12"
    export RELATIONS_SIGNING_CERTIFICATE="$1/certificate.p12"
    export RELATIONS_SIGNING_PASSWORD_FILE="$1/password"
}
