#!/usr/bin/env bash
# Builds the Windows exes (preset windows, into build-windows/) and runs them
# under Wine: the demo, the probe, relaycardctl, and the window on a virtual screen. Exit 77: skipped,
# because MinGW-w64, wine64 or the X tools are not installed.
set -euo pipefail
cd "$(dirname "$0")/../.."
source tests/wine/wine_bench.sh
command -v x86_64-w64-mingw32-g++-posix >/dev/null || command -v x86_64-w64-mingw32-g++ >/dev/null ||
  skip "the MinGW-w64 compiler (g++-mingw-w64-x86-64) is not installed"
require_wine
require_display_tools

cmake --preset windows
cmake --build --preset windows
# The pty that stands in for COM2 is held by the Linux build's holder.
cmake --preset default >/dev/null && cmake --build --preset default --target hold_pty comm-differential-stand-in relaycardctl modem_lines

build=build-windows
artifacts=$build/tests/wine
# Only what every Windows has: the exes are linked statically.
for exe in "$build/relaycard.exe" "$build/relaycard-demo.exe"; do
  dlls=$(x86_64-w64-mingw32-objdump -p "$exe" | sed -n 's/^\s*DLL Name: //p')
  echo "$exe ($(stat -c %s "$exe") bytes) needs:" $dlls
  if grep -viqE '^(KERNEL32|USER32|GDI32|msvcrt)\.dll$' <<<"$dlls"; then
    echo "FAIL: $exe needs a DLL that Windows does not ship" >&2
    exit 1
  fi
done

tests/wine/demo_under_wine.sh "$build/relaycard-demo.exe" "$artifacts"
tests/wine/port_config_under_wine.sh "$build/relaycard-demo.exe" "$artifacts"
tests/wine/probe_under_wine.sh "$build/relaycard-probe.exe" "$artifacts"
tests/wine/ctl_under_wine.sh "$build/relaycardctl.exe" build/relaycardctl build/tests/modem_lines/libmodem_lines.so "$artifacts"
# Our serial functions against Windows' own, on the same calls.
tests/wine/comm_differential.sh build/tests/comm/comm-differential-stand-in "$build/tests/wine/comm-differential.exe" "$artifacts"
tests/wine/window_under_wine.sh "$build/relaycard.exe" "$build/tests/wine/list-form-controls.exe" "$artifacts"
echo "Wine tests passed; traces and the screenshot are in $artifacts"
