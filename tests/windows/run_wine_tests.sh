#!/usr/bin/env bash
# Builds the Windows exes (preset windows, into build-windows/) and runs them
# under Wine. Exit 77: skipped, because MinGW-w64 or wine64 is not installed.
set -euo pipefail
cd "$(dirname "$0")/../.."
source tests/windows/wine_bench.sh
command -v x86_64-w64-mingw32-g++-posix >/dev/null || command -v x86_64-w64-mingw32-g++ >/dev/null ||
  skip "the MinGW-w64 compiler (g++-mingw-w64-x86-64) is not installed"
require_wine

cmake --preset windows
cmake --build --preset windows

build=build-windows
artifacts=$build/tests/windows
for exe in "$build/relaycard-demo.exe"; do
  if x86_64-w64-mingw32-objdump -p "$exe" | grep -i 'DLL Name' | grep -viE 'KERNEL32|USER32|GDI32|msvcrt'; then
    echo "FAIL: $exe needs a DLL that Windows does not ship" >&2
    exit 1
  fi
done

tests/windows/demo_under_wine.sh "$build/relaycard-demo.exe" "$artifacts"
echo "Wine tests passed; traces in $artifacts"
