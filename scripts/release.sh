# shellcheck shell=sh disable=SC2034 # the sourcing script reads them
# SPDX-License-Identifier: MIT
# Sourced by scripts/bootstrap: which Debian release this machine runs, and
# the names that it gives the packages whose names changed between releases.
# The commands know Debian 12 (bookworm) and 13 (trixie). Any other release
# (an older or newer Debian, a derivative such as Ubuntu) gets the names of
# the newest, and $release_unknown names it, for install-packages to say in
# one line, with the packages that it lacks, before the commands try.

# Debian 13's names.
liberation2_package=fonts-liberation
webkit_driver_package=webkitgtk-webdriver
release_unknown=""
# shellcheck disable=SC1091 # the machine's own
release=$(. /etc/os-release 2>/dev/null && echo "${ID:-}-${VERSION_ID:-}|${PRETTY_NAME:-$ID}") ||
    release="|a system without /etc/os-release"
case "${release%%|*}" in
debian-12)
    # Liberation 2 comes apart from version 1, which fonts-liberation is.
    liberation2_package=fonts-liberation2
    webkit_driver_package=webkit2gtk-driver
    ;;
debian-13) ;;
*) release_unknown=${release#*|} ;;
esac
