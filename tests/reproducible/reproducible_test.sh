#!/bin/sh
# SPDX-License-Identifier: MIT
# Makes the release files of EDITION (deb, web or windows) a second time, as
# "scripts/bootstrap EDITION" makes them from a fresh clone of SOURCE
# (second_build.sh), into OUT/second, and checks that they are this build's
# files in OUT/first (first_files.sh), byte for byte. The second build
# differs in all that must not matter: the path of its folder, the time
# zone, the locale, the umask, and the clock, set days ahead; it has this
# build's SOURCE_DATE_EPOCH. Its build folder is the clone's own, or with
# "outside" one elsewhere ("scripts/bootstrap EDITION FOLDER"), whose files
# go into OUT/second-outside. The release files of an older build in its
# build folder must be gone. A difference names each file and, where
# Debian's diffoscope is installed, shows the start of its report. In both
# folders, sha256sum -c passes on SHA256SUMS.
# usage: reproducible_test.sh EDITION SOURCE EPOCH OUT [outside]
set -eu
tests=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=../packaging/common.sh
. "$tests/packaging/common.sh"
edition=$1
source=$2
epoch=$3
out=$4
where=${5:-inside}

need git git
need faketime faketime
need sha256sum coreutils
[ -f "$out/first/SHA256SUMS" ] || fail "this build's release files are not in $out/first"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT INT TERM
clone=$work/elsewhere/at/another/depth/relations-exercise
case "$where" in
inside)
    second=second
    folder=$clone/build-$edition
    set --
    ;;
outside)
    second="second-outside"
    folder=$work/elsewhere/build-$edition
    set -- "$folder"
    ;;
*) fail "the build folder is inside or outside the checkout, not $where" ;;
esac
rm -rf "${out:?}/$second"
mkdir -p "$out/$second"

if ! sh "$tests/reproducible/second_build.sh" "$edition" "$source" "$epoch" 40 "$clone" "$@" \
    >"$work/second.log" 2>&1; then
    tail -n 40 "$work/second.log"
    fail "the second build failed; the last lines of its output are above"
fi
head -n 1 "$work/second.log"
for name in "$folder"/relations-exercise*old-build*; do
    [ ! -e "$name" ] || fail "the older build's $(basename "$name") is still in $folder"
done
cp -R "$folder"/relations-exercise[-_]* "$folder/SHA256SUMS" "$out/$second"

for build in first "$second"; do
    (cd "$out/$build" && sha256sum --quiet --strict -c SHA256SUMS) ||
        fail "sha256sum -c does not pass in $out/$build"
done

if cmp -s "$out/first/SHA256SUMS" "$out/$second/SHA256SUMS"; then
    echo "reproducible: all of the $edition edition's release files are the same in both builds," \
        "the second with its build folder $where the checkout ($(wc -l <"$out/first/SHA256SUMS") files)"
    exit 0
fi
# Each file that differs, or that one build alone made.
awk 'FNR == NR { first[$2] = $1; next }
    { second[$2] = $1 }
    END {
        for (name in first) if (first[name] != second[name]) print name
        for (name in second) if (!(name in first)) print name
    }' "$out/first/SHA256SUMS" "$out/$second/SHA256SUMS" | LC_ALL=C sort >"$work/differing"
while read -r name; do
    if [ ! -f "$out/first/$name" ] || [ ! -f "$out/$second/$name" ]; then
        echo "DIFFERS: $name: one build alone made it"
        continue
    fi
    echo "DIFFERS: $name ($out/first and $out/$second)"
    if command -v diffoscope >/dev/null 2>&1; then
        (cd "$out" && timeout 180 diffoscope --no-progress "first/$name" "$second/$name" 2>&1 |
            head -n 60) || true
    fi
done <"$work/differing"
fail "the two builds of the $edition edition differ (release files: $(wc -l <"$work/differing"))"
