#!/bin/sh
# SPDX-License-Identifier: MIT
# Opens the Debian package in FOLDER, as "scripts/bootstrap deb" leaves it,
# as apt would: its control fields, the files it puts on the machine, and
# lintian's verdict. Lintian warnings are shown; only errors fail.
# Usage: debian_package_test.sh FOLDER APP-ID VERSION
set -eu
. "$(dirname "$0")/common.sh"
folder=$1
app_id=$2
version=$3

need dpkg-deb dpkg
need dpkg-shlibdeps dpkg-dev
need lintian lintian

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

deb=$folder/relations-exercise_${version}_$(dpkg --print-architecture).deb
[ -f "$deb" ] || fail "no $(basename "$deb"); the folder holds: $(ls "$folder")"

field() {
    dpkg-deb --field "$deb" "$1"
}
[ "$(field Package)" = relations-exercise ] || fail "package name is $(field Package)"
[ "$(field Version)" = "$version" ] || fail "package version is $(field Version), not $version"
[ "$(field Section)" = education ] || fail "section is $(field Section)"

# The names alone, one a line, without version constraints.
field Depends | tr ',' '\n' | sed 's/^ *//; s/[ (].*//' >"$work/depends"
# Found by dpkg-shlibdeps from the links of the program, and the two run-time
# needs that no link shows.
for package in libc6 libqt6core6 libqt6gui6 libqt6widgets6 qt6-qpa-plugins fonts-liberation; do
    grep -qx "$package" "$work/depends" || fail "Depends lacks $package: $(field Depends)"
done

dpkg-deb --extract "$deb" "$work/root"
for path in \
    usr/share/applications/$app_id.desktop \
    usr/share/icons/hicolor/32x32/apps/$app_id.png \
    usr/share/metainfo/$app_id.metainfo.xml \
    usr/share/man/man1/relations-exercise.1.gz \
    usr/share/doc/relations-exercise/copyright \
    usr/share/doc/relations-exercise/changelog.gz; do
    [ -f "$work/root/$path" ] || fail "the package lacks /$path"
done
[ -x "$work/root/usr/bin/relations-exercise" ] || fail "the package lacks /usr/bin/relations-exercise"
grep -q '^MIT License' "$work/root/usr/share/doc/relations-exercise/copyright" ||
    fail "the copyright file is not the MIT licence"
zcat "$work/root/usr/share/doc/relations-exercise/changelog.gz" >"$work/changelog"
[ "$(dpkg-parsechangelog -l "$work/changelog" -S Version)" = "$version" ] ||
    fail "the latest changelog entry is not release $version"

lintian --fail-on error "$deb" || fail "lintian reports errors"

echo "debian package: $(basename "$deb") complete"
