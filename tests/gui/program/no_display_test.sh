#!/usr/bin/env bash
# Without a display the program says so in one line, with how to run it, and
# exits non-zero without crashing: with DISPLAY unset, and with DISPLAY naming
# a local X server that is not there.
# usage: no_display_test.sh RELAYCARD
set -uo pipefail
program=$1

# A display number no server listens on.
absent=""
for n in $(seq 97 140); do
  if [ ! -e "/tmp/.X11-unix/X$n" ]; then absent=":$n"; break; fi
done

check() {
  local what=$1
  shift
  local stderr status
  stderr=$(env -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$@" COM2=sim timeout 30 "$program" 2>&1 >/dev/null)
  status=$?
  fail() {
    echo "$what: $1"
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
  echo "$what: exit status $status, \"$stderr\""
}

check "DISPLAY unset" -u DISPLAY
[ -n "$absent" ] && check "DISPLAY=$absent, no server" DISPLAY="$absent"
exit 0
