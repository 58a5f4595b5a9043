#!/bin/sh
# SPDX-License-Identifier: MIT
# The codes by which Windows Installer knows the MSI: every version has the
# same upgrade code; the product code changes with the version alone; the
# package code with any change of what the package holds. RELEASE is the MSI
# as released, SIGNED the same version with its program signed (another
# content), NEXT the next version.
# usage: msi_codes_test.sh RELEASE SIGNED NEXT
set -eu
# shellcheck source=../packaging/common.sh
. "$(dirname "$0")/../packaging/common.sh"
need msiinfo msitools

# codes MSI: "UPGRADE-CODE PRODUCT-CODE PACKAGE-CODE"
codes() {
    properties=$(msiinfo export "$1" Property)
    printf '%s %s %s\n' \
        "$(printf '%s\n' "$properties" | sed -n 's/^UpgradeCode\t//p' | tr -d '\r')" \
        "$(printf '%s\n' "$properties" | sed -n 's/^ProductCode\t//p' | tr -d '\r')" \
        "$(msiinfo suminfo "$1" | sed -n 's/^Revision number (UUID): //p')"
}

read -r upgrade product package <<EOF_CODES
$(codes "$1")
EOF_CODES
for code in "$upgrade" "$product" "$package"; do
    printf '%s\n' "$code" | grep -q -x -E '\{[0-9A-F-]{36}\}' || fail "$1 has no code but \"$code\""
done

# Each line: the MSI, then whether its product and package codes are the
# release's (same or other); the upgrade code is always the same.
while read -r msi product_is package_is; do
    read -r other_upgrade other_product other_package <<EOF_CODES
$(codes "$msi")
EOF_CODES
    [ "$other_upgrade" = "$upgrade" ] || fail "$msi has another upgrade code: $other_upgrade"
    for kind in product package; do
        case $kind in
        product) mine=$product other=$other_product expected=$product_is ;;
        package) mine=$package other=$other_package expected=$package_is ;;
        esac
        if [ "$mine" = "$other" ]; then found=same; else found=other; fi
        [ "$found" = "$expected" ] ||
            fail "$msi has the $found $kind code ($other), where the release has $mine"
    done
    echo "$(basename "$msi"): upgrade code the same, product code $product_is, package code $package_is"
done <<EOF_CASES
$2 same other
$3 other other
EOF_CASES
