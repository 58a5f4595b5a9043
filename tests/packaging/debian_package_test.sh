#!/bin/sh
# SPDX-License-Identifier: MIT
# Opens the Debian package in FOLDER, as "scripts/bootstrap deb" leaves it,
# as apt would: its control fields, the files it puts on the machine, and
# lintian's verdict (warnings are shown; only errors fail). Then installs it
# with dpkg, starts the program installed, which paints its window, and
# removes it again, which leaves nothing of it.
# Usage: debian_package_test.sh FOLDER APP-ID VERSION
set -eu
# shellcheck source=common.sh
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
# Found by dpkg-shlibdeps from the links of the program: the packages that
# hold the C library and Qt's on this machine, by the names of its release
# (Debian 13's Qt Core is libqt6core6t64); and the two run-time needs that no
# link shows.
multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH)
linked=$(for library in libc.so.6 libQt6Core.so.6 libQt6Gui.so.6 libQt6Widgets.so.6; do
    dpkg-query --search "*/$multiarch/$library" | sed 's/[:,].*//'
done)
[ "$(echo "$linked" | wc -w)" -eq 4 ] || fail "the packages of the linked libraries are not known: $linked"
for package in $linked qt6-qpa-plugins fonts-liberation; do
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

# Installed into a root and a package database of the test's own, so that the
# machine's own stay as they are; the packages it depends on are the
# machine's, which that database does not list.
root=$work/installed
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates"
: >"$root/var/lib/dpkg/status"
in_root() {
    dpkg --root="$root" --log=/dev/null --force-depends --force-not-root "$@" \
        >"$work/dpkg.log" 2>&1 || {
        cat "$work/dpkg.log" >&2
        fail "dpkg $1 failed"
    }
}
in_root --install "$deb"
status=$(dpkg-query --root="$root" -W -f='${Status}' relations-exercise)
[ "$status" = "install ok installed" ] || fail "installed, the package is \"$status\""

# Qt's record of painting tells when the first frame is out.
QT_QPA_PLATFORM=offscreen QT_LOGGING_RULES=qt.widgets.painting=true \
    "$root/usr/bin/relations-exercise" 2>"$work/started" &
program=$!
tries=0
until grep -q Flushing "$work/started"; do
    tries=$((tries + 1))
    if [ "$tries" -gt 600 ] || ! kill -0 "$program" 2>/dev/null; then
        kill "$program" 2>/dev/null || true
        cat "$work/started" >&2
        fail "the installed program painted no window"
    fi
    sleep 0.1
done
kill "$program"
wait "$program" 2>/dev/null || true

in_root --purge relations-exercise
left=$(cd "$root" && find . ! -type d ! -path './var/lib/dpkg/*')
[ -z "$left" ] || fail "removed, the package left: $left"

echo "debian package: $(basename "$deb") complete; installed, started and removed"
