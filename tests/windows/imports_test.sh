#!/bin/sh
# SPDX-License-Identifier: MIT
# The portable program runs with no DLL beside it: every DLL it imports ships
# with Windows. A C or C++ runtime, a thread library or Qt named here would
# stop it on a machine that lacks them.
# usage: imports_test.sh PROGRAM.exe
set -eu
program=$1
command -v x86_64-w64-mingw32-objdump >/dev/null 2>&1 || {
    echo "FAIL: x86_64-w64-mingw32-objdump is missing: install binutils-mingw-w64-x86-64" >&2
    exit 1
}

# Windows' own libraries that the program and Qt use; the api-ms-win-* names
# are sets of Windows functions that Windows itself resolves.
# Qt 6.8 adds Direct3D 12, the device set-up API and the visual styles,
# which Windows 10 has too.
windows_dlls="advapi32 authz comdlg32 d3d11 d3d12 d3d9 dwmapi dwrite dxgi gdi32 imm32 kernel32
  msvcrt netapi32 ole32 oleaut32 setupapi shcore shell32 shlwapi user32 userenv uxtheme version
  winmm ws2_32 wtsapi32"

imports=$(x86_64-w64-mingw32-objdump -p "$program" | sed -n 's/^[[:space:]]*DLL Name: //p')
[ -n "$imports" ] || { echo "FAIL: $program imports nothing" >&2; exit 1; }
failed=0
for dll in $imports; do
    name=$(echo "${dll%.[dD][lL][lL]}" | tr '[:upper:]' '[:lower:]')
    case " $windows_dlls " in
    *[[:space:]]"$name"[[:space:]]*) ;;
    *)
        case "$name" in
        api-ms-win-*) ;;
        *) echo "FAIL: $program imports $dll, which Windows does not ship" >&2 && failed=1 ;;
        esac
        ;;
    esac
done
[ "$failed" -eq 0 ] || exit 1
echo "imports only Windows' own DLLs: $(printf '%s\n' "$imports" | paste -s -d ' ' -)"
