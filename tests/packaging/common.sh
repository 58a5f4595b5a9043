# SPDX-License-Identifier: MIT
# shellcheck shell=sh
# Sourced by the packaging tests: failing with a reason, and naming the Debian
# package of a missing tool (scripts/bootstrap test installs them all).

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

need() {
    command -v "$1" >/dev/null 2>&1 || fail "$1 is missing: install the Debian package $2"
}
