#!/bin/sh
# SPDX-License-Identifier: MIT
# Puts this build's release files into OUT, with their SHA256SUMS, for
# reproducible_test.sh to compare: copied from FOLDER, or made by CPACK from
# CPACK-CONFIG as "scripts/bootstrap" makes them.
# usage: first_files.sh SOURCE OUT FOLDER
#        first_files.sh SOURCE OUT CPACK CPACK-CONFIG
set -eu
# shellcheck source=../packaging/common.sh
. "$(dirname "$0")/../packaging/common.sh"
source=$1
out=$2
shift 2

rm -rf "$out"
mkdir -p "$out"
if [ "$#" -eq 2 ]; then
    if ! "$1" --config "$2" -B "$out" >"$out.log" 2>&1; then
        cat "$out.log"
        fail "cpack could not make this build's release files"
    fi
    # CPack's own folder, and the file that CPack's generator of the MSI
    # leaves beside it, which scripts/bootstrap removes too.
    rm -rf "$out/_CPack_Packages" "$out"/relations-exercise-*.json "$out.log"
else
    cp -R "$1"/relations-exercise[-_]* "$out"
fi
"$source/scripts/release-checksums" "$out"
