# shellcheck shell=bash
# Sourced by the shell tests that start the real program: the one way they
# start it, as a user starts it.

# usage: as_a_user [--exec] [SETTING...] -- PROGRAM [ARG...]
# Runs PROGRAM with the environment a user's session gives it: no platform
# or Wayland display chosen by the test's own, the SETTINGs given to env
# (NAME=VALUE, or -u NAME first). Built with the sanitizers, the program is
# held to LeakSanitizer too, less what libdbus keeps (lsan.supp). --exec: in
# place of the shell it runs in, so that, started with &, $! is the program.
as_a_user() {
  local settings=() exec=
  [ "$1" != --exec ] || { exec="exec"; shift; }
  while [ "$1" != "--" ]; do
    settings+=("$1")
    shift
  done
  shift
  local suppressions
  suppressions="$(dirname "${BASH_SOURCE[0]}")/../gui/program/lsan.supp"
  $exec env -u QT_QPA_PLATFORM -u WAYLAND_DISPLAY "${settings[@]}" \
    LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}suppressions=$suppressions" \
    "$@"
}
