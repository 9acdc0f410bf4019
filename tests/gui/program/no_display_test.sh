#!/usr/bin/env bash
# Without a display the program says so in one line, with how to run it, and
# exits non-zero without crashing.
# usage: no_display_test.sh RELAYCARD
set -uo pipefail
program=$1

stderr=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM COM2=sim timeout 30 "$program" 2>&1 >/dev/null)
status=$?

fail() {
  echo "$1"
  echo "exit status $status, standard error:"
  echo "$stderr"
  exit 1
}
[ "$status" -ne 0 ] || fail "the program exited 0 without a display"
[ "$status" -lt 124 ] || fail "the program crashed or hung"
[ "$(printf '%s\n' "$stderr" | wc -l)" -eq 1 ] || fail "expected one line on standard error"
case "$stderr" in
  *"no display"*xvfb-run*) ;;
  *) fail "the line does not say that there is no display and how to run it" ;;
esac
echo "without a display: exit status $status, \"$stderr\""
