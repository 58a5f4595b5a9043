#!/bin/sh
# SPDX-License-Identifier: MIT
# Fails on every C++ file of the checkout SOURCE, committed or not, that
# .clang-format would change, and shows where.
# usage: clang_format_test.sh SOURCE
set -eu
# shellcheck source=../packaging/common.sh
. "$(dirname "$0")/../packaging/common.sh"
need clang-format clang-format
need git git
cd "$1"
git ls-files -z --cached --others --exclude-standard -- '*.cpp' '*.h' |
    xargs -0 clang-format --dry-run -Werror
echo "every C++ file is as .clang-format writes it"
