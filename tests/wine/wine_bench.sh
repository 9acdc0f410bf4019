# Sourced by the Wine tests: a fresh Wine prefix whose COM2 is a pty that the
# test holds open, and the tidying up after, when the test ends. Exit code 77
# means skipped.
# shellcheck shell=bash

WINDOWS_TESTS_DIR=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# The X display: the same start_xvfb as the Linux window tests, and the same fail.
# shellcheck source=../support/xvfb_session.sh
source "$WINDOWS_TESTS_DIR/../support/xvfb_session.sh"
# shellcheck source=../support/pty_holder.sh
source "$WINDOWS_TESTS_DIR/../support/pty_holder.sh"

skip() {
  echo "SKIP: $*"
  exit 77
}

# The pty holder of the Linux build (tests/support/hold_pty.cpp).
HOLD_PTY=${HOLD_PTY:-$(cd "$WINDOWS_TESTS_DIR/../.." && pwd)/build/tests/support/hold_pty}

require_wine() {
  command -v wine >/dev/null && [ -x /usr/lib/wine/wine64 ] || skip "wine64 is not installed"
  command -v python3 >/dev/null || skip "python3 is not installed"
}

# No Mono or Gecko: nothing is downloaded, and the prefix is made in seconds.
make_wine_prefix() {
  WINEPREFIX=$(mktemp -d "${TMPDIR:-/tmp}/relaycard-wine.XXXXXX")
  export WINEPREFIX
  export WINEDLLOVERRIDES="mscoree,mshtml="
  export WINEDEBUG=-all
  export WINEARCH=win64
  wine wineboot --init >"$WINEPREFIX.boot.log" 2>&1 || {
    cat "$WINEPREFIX.boot.log" >&2
    return 1
  }
}

# COM2 becomes a pty; Wine finds it through dosdevices/com2.
hold_pty_as_com2() {
  [ -x "$HOLD_PTY" ] || { echo "no $HOLD_PTY: cmake --build --preset default --target hold_pty" >&2; return 1; }
  local holding=0
  start_both_ends_holder "$HOLD_PTY" "$WINEPREFIX.pty" || holding=$?
  track_pid "$pty_holder_pid"
  [ "$holding" -eq 0 ] || { echo "no pty to stand in for COM2" >&2; return 1; }
  COM2_PTY=$held_pty
  ln -sfn "$COM2_PTY" "$WINEPREFIX/dosdevices/com2"
  echo "COM2 is $COM2_PTY"
}

# The prefix, its server and what the session started go when the test ends.
tidy_wine_bench() {
  if [ -n "${WINEPREFIX:-}" ] && [ -d "$WINEPREFIX" ]; then
    wineserver -k 2>/dev/null || true
    rm -rf "$WINEPREFIX" "$WINEPREFIX.boot.log" "$WINEPREFIX.pty"
  fi
  session_tidy_up
}
trap tidy_wine_bench EXIT

# usage: start_wine_bench [--screen] ARTIFACT_DIR FILE...
# Skips (77) without Wine (and, with --screen, without the display tools);
# fails when one of the FILEs is not there. Then ARTIFACT_DIR, with --screen
# a virtual screen, a fresh prefix and COM2 on a pty held open.
start_wine_bench() {
  local screen=
  [ "$1" != --screen ] || { screen=yes; shift; }
  local artifacts=$1 file
  shift
  require_wine
  [ -z "$screen" ] || require_display_tools
  for file in "$@"; do
    [ -f "$file" ] || fail "no $file"
  done
  mkdir -p "$artifacts"
  [ -z "$screen" ] || start_wine_screen "$artifacts"
  make_wine_prefix
  hold_pty_as_com2
}

require_display_tools() {
  local tool
  for tool in Xvfb xdotool import identify; do
    command -v "$tool" >/dev/null || skip "$tool is not installed (xvfb, xdotool, imagemagick)"
  done
}

# A virtual screen of 1024 x 768 on the first free display number; DIR holds
# its log.
start_wine_screen() {
  start_xvfb "$1" 1024x768x24 || { echo "Xvfb did not start: $(cat "$1/xvfb.log")" >&2; return 1; }
  echo "X display $DISPLAY"
}

# Prints the id of the window Form1 of the program PID once it is up. Returns 1
# when the program ended first, 2 when 60 s went by without it.
await_form1() {
  local pid=$1 form
  for _ in $(seq 120); do
    form=$(xdotool search --name '^Form1$' 2>/dev/null | head -n 1) && [ -n "$form" ] && { echo "$form"; return 0; }
    kill -0 "$pid" 2>/dev/null || return 1
    sleep 0.5
  done
  return 2
}
