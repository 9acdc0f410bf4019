#!/usr/bin/env bash
# The Windows installer under Wine, in a fresh prefix on a virtual screen:
# - msiexec /i /qn installs quietly: the exes of the build, byte for byte, and
#   the README in Program Files\relaycard, a Start-menu entry and an
#   uninstall entry;
# - the installed relaycard.exe shows Form1, and closing it ends it with 0;
# - wrestool finds the icon and the version resource in each installed exe;
# - msiexec /x /qn takes all of it away again.
# What msiexec prints is shown. Exit 77: skipped, a tool is missing.
# usage: msi_under_wine.sh MSI WINDOWS_BUILD_DIR
set -euo pipefail
source "$(dirname "$0")/../wine/wine_bench.sh"
msi=$(realpath "$1")
build=$2
require_wine
require_display_tools
command -v wrestool >/dev/null || skip "wrestool is not installed (icoutils)"
[ -f "$msi" ] || { echo "no $msi" >&2; exit 1; }

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# The exes the installer must hold: the window, the probe and the command line.
exes=(relaycard.exe relaycard-probe.exe relaycardctl.exe)
[ -f "$build/relaycard-probe.exe" ] || fail "relaycard-probe.exe was not built"

trap tidy_wine_bench EXIT
mkdir -p "$build/msi-under-wine"
start_wine_screen "$build/msi-under-wine"
make_wine_prefix
# Wine would copy the Start-menu entry into the desktop's own menu of the
# user running the test: it stays inside the prefix.
export WINEDLLOVERRIDES="$WINEDLLOVERRIDES;winemenubuilder.exe=d"
hold_pty_as_com2

installed="$WINEPREFIX/drive_c/Program Files/relaycard"
# The Start menu of all users on Windows; Wine's msi puts a per-machine
# entry into the menu of the user who installs.
start_menu_entry() { find "$WINEPREFIX/drive_c" -path '*/Start Menu/Programs/relaycard.lnk'; }
windows_msi=$(winepath -w "$msi" 2>/dev/null)

# msiexec and what it printed, with Wine's own words kept out.
msiexec() {
  local what=$1 status=0 said
  said=$(wine msiexec "$what" "$windows_msi" /qn 2>&1 | tr -d '\r') || status=$?
  wineserver -w
  echo "msiexec $what /qn: exit code $status, printed: ${said:-nothing}"
  [ "$status" -eq 0 ] || fail "msiexec $what ended with exit code $status"
}
uninstall_entries() { wine uninstaller --list 2>/dev/null | tr -d '\r' | grep -F '|||relaycard' || true; }

[ -z "$(uninstall_entries)" ] || fail "the fresh prefix lists relaycard already"
msiexec /i

for exe in "${exes[@]}"; do
  [ -f "$installed/$exe" ] || fail "$exe is not in Program Files\\relaycard"
  cmp -s "$build/$exe" "$installed/$exe" || fail "the installed $exe is not the one built"
done
cmp -s README.md "$installed/README.md" || fail "the README is not in Program Files\\relaycard"
lnk=$(start_menu_entry)
[ -n "$lnk" ] || fail "no Start-menu entry relaycard.lnk"
entry=$(uninstall_entries)
[ -n "$entry" ] || fail "Windows lists no relaycard among its installed programs"
echo "installed: ${exes[*]} README.md in Program Files\\relaycard, ${lnk#"$WINEPREFIX/drive_c/"}, uninstall entry $entry"

# The icon (an icon group) and VERSIONINFO with the version of the build.
version=$(<"$(dirname "$0")/../../VERSION")
for exe in "${exes[@]}"; do
  resources=$(wrestool -l "$installed/$exe")
  grep -q 'type=group_icon' <<<"$resources" || fail "wrestool finds no icon in $exe"
  grep -q 'type=version' <<<"$resources" || fail "wrestool finds no version resource in $exe"
  strings_of_version=$(wrestool -x --raw -t 16 "$installed/$exe" | python3 -c \
    'import sys; print(sys.stdin.buffer.read().decode("utf-16-le", "replace").replace("\0", " "))')
  grep -q "ProductVersion.*$version" <<<"$strings_of_version" ||
    fail "the version resource of $exe does not say $version"
  echo "$exe: wrestool finds its icon and its version resource ($version)"
done

# The installed window program, started as the Start-menu entry starts it.
wine "C:\\Program Files\\relaycard\\relaycard.exe" >/dev/null 2>&1 &
program_pid=$!
status=0
form=$(await_form1 "$program_pid") || status=$?
[ "$status" -ne 1 ] || fail "the installed relaycard.exe ended before its window came up"
[ "$status" -eq 0 ] || fail "the installed relaycard.exe showed no window Form1 within 60 s"
sleep 1
xdotool windowfocus --sync "$form"
sleep 0.3
xdotool key alt+F4
status=0
wait "$program_pid" || status=$?
[ "$status" -eq 0 ] || fail "the installed relaycard.exe ended with exit code $status"
echo "the installed relaycard.exe showed Form1 and ended with exit code 0 when it was closed"

said=$(wine "C:\\Program Files\\relaycard\\relaycard-probe.exe" --version 2>/dev/null | tr -d '\r') ||
  fail "the installed relaycard-probe.exe --version failed"
[ "$said" = "relaycard-probe $version" ] || fail "the installed relaycard-probe.exe --version says \"$said\""
echo "the installed relaycard-probe.exe says \"$said\""

msiexec /x
[ ! -e "$installed" ] || fail "Program Files\\relaycard is still there: $(ls -A "$installed")"
[ -z "$(start_menu_entry)" ] || fail "the Start-menu entry is still there"
[ -z "$(uninstall_entries)" ] || fail "Windows still lists relaycard among its installed programs"
! wine reg query 'HKLM\Software\relaycard' >/dev/null 2>&1 || fail "HKLM\\Software\\relaycard is still there"
echo "msiexec /x removed everything it had installed"
