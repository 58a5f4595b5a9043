#!/bin/sh
# SPDX-License-Identifier: MIT
# Fails on whatever shellcheck finds in the shell scripts of the checkout
# SOURCE, committed or not: every .sh file and every file that starts with
# a shell's #! line (scripts/, the benchmarks' and the tests' scripts and
# wrappers). .shellcheckrc finds the files that a script sources.
# usage: shellcheck_test.sh SOURCE
set -eu
# shellcheck source=../packaging/common.sh
. "$(dirname "$0")/../packaging/common.sh"
need shellcheck shellcheck
need git git
cd "$1"
scripts=$(git ls-files -z --cached --others --exclude-standard |
    xargs -0 awk 'FNR == 1 && (FILENAME ~ /\.sh$/ || /^#!\/(usr\/)?bin\/(env )?(da|ba)?sh( |$)/) {
        print FILENAME } { nextfile }')
[ -n "$scripts" ] || fail "no shell script in $1"
printf '%s\n' "$scripts" | tr '\n' '\0' | xargs -0 shellcheck
echo "shellcheck finds nothing in the $(printf '%s\n' "$scripts" | wc -l) shell scripts"
