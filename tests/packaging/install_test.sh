#!/bin/sh
# SPDX-License-Identifier: MIT
# Installs the build tree into a fresh prefix, as a teacher's "cmake --install"
# would, and checks what a desktop then finds: the program that the menu entry
# starts, the icon that it names, and entry and metainfo passing their validators.
# Usage: install_test.sh CMAKE BUILD-DIR APP-ID VERSION
set -eu
# shellcheck source=common.sh
. "$(dirname "$0")/common.sh"
cmake=$1
build=$2
app_id=$3
version=$4

need desktop-file-validate desktop-file-utils
need appstreamcli appstream
need file file

prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
"$cmake" --install "$build" --prefix "$prefix" >/dev/null

desktop=$prefix/share/applications/$app_id.desktop
metainfo=$prefix/share/metainfo/$app_id.metainfo.xml
[ -f "$desktop" ] || fail "no desktop entry $desktop"
[ -f "$metainfo" ] || fail "no metainfo $metainfo"

# Hints and infos count too: both files are small enough to keep entirely clean.
if ! report=$(desktop-file-validate "$desktop" 2>&1) || [ -n "$report" ]; then
    printf '%s\n' "$report"
    fail "desktop-file-validate does not accept $desktop"
fi
# The metainfo names its developers in both of AppStream's ways, for the
# software centres of each release: <developer_name>, which AppStream 1.0
# (Debian 13) calls deprecated, and <developer>, which AppStream 0.16
# (Debian 12) does not know. Each validator's word on the other's tag is all
# that it may say beside its pedantic hints.
case "$(appstreamcli --version)" in
*" 0."*) others_tag=unknown-tag ;;
*) others_tag=developer-name-tag-deprecated ;;
esac
appstreamcli validate-tree --no-net --strict --override="$others_tag=pedantic" "$prefix" ||
    fail "appstreamcli does not accept the installed tree"

exec_line=$(sed -n 's/^Exec=//p' "$desktop")
[ -x "$prefix/bin/$exec_line" ] || fail "Exec=$exec_line is not an installed program"

icon_name=$(sed -n 's/^Icon=//p' "$desktop")
icon=$prefix/share/icons/hicolor/32x32/apps/$icon_name.png
[ -f "$icon" ] || fail "Icon=$icon_name is not installed as $icon"
file -b "$icon" | grep -q '^PNG image data, 32 x 32, 8-bit/color RGBA' ||
    fail "the icon is not a 32 x 32 PNG with transparency: $(file -b "$icon")"

grep -q "<release version=\"$version\"" "$metainfo" || fail "the metainfo has no release $version"

echo "installed tree: desktop entry, icon and metainfo of $version valid"
