#!/bin/sh
# SPDX-License-Identifier: MIT
# Makes the release files of EDITION (deb, web or windows) as
# "scripts/bootstrap EDITION" makes them from a fresh clone of SOURCE into
# CLONE, under another umask, time zone and locale than this shell's, with
# the clock DAYS days ahead (faketime) and SOURCE_DATE_EPOCH=EPOCH. The clone
# carries the checkout's uncommitted changes and untracked files, so that it
# is the same source. Its build folder, CLONE/build-EDITION or, where given,
# BUILD-FOLDER, starts with two release files of an older build in it, which
# scripts/bootstrap must remove.
# usage: second_build.sh EDITION SOURCE EPOCH DAYS CLONE [BUILD-FOLDER]
set -eu
tests=$(cd "$(dirname "$0")/.." && pwd)
edition=$1
source=$2
epoch=$3
days=$4
clone=$5
folder=${6:-$clone/build-$edition}

other_umask=077
[ "$(umask)" != 0077 ] || other_umask=022
other_zone=Pacific/Kiritimati
[ "$(date +%z)" != +1400 ] || other_zone=America/Adak
case "${LC_ALL:-${LANG:-}}" in
bg_*) other_locale=de_DE.UTF-8 ;;
*) other_locale=bg_BG.UTF-8 ;;
esac
echo "second build: $clone, umask $other_umask, TZ=$other_zone, $other_locale," \
    "the clock $days days ahead, SOURCE_DATE_EPOCH=$epoch"

umask "$other_umask"
git clone --quiet --no-checkout "$source" "$clone"
git -C "$clone" checkout --quiet --detach "$(git -C "$source" rev-parse HEAD)"
if ! git -C "$source" diff --quiet HEAD; then
    git -C "$source" diff --binary HEAD | git -C "$clone" apply
fi
(cd "$source" && git ls-files -z --others --exclude-standard | xargs -0 -r cp --parents -t "$clone")

mkdir -p "$folder"
for name in relations-exercise-0.99-old-build.zip relations-exercise_0.99_old-build; do
    echo "an older build's file" >"$folder/$name"
done

cd "$clone"
# The clock is ahead; timeouts keep the real one, and the files their times,
# as a machine whose clock is ahead has them.
export TZ="$other_zone" SOURCE_DATE_EPOCH="$epoch" FAKETIME_DONT_FAKE_MONOTONIC=1 NO_FAKE_STAT=1
exec "$tests/windows/with_locale" "$other_locale" faketime -f "+${days}d" scripts/bootstrap "$edition" \
    ${6:+"$folder"}
