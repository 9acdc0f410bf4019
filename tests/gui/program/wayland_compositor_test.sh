#!/usr/bin/env bash
# On a real Wayland compositor (weston, headless) the display check lets the
# window start: WAYLAND_DISPLAY set, DISPLAY unset, with QT_QPA_PLATFORM unset
# and set to wayland; and with a connection handed over in WAYLAND_SOCKET in a
# Wayland session. The window comes up on COM2 and closes on SIGTERM with
# status 0.
# usage: wayland_compositor_test.sh RELAYCARD WORK_DIR    (exit 77 when weston is not installed)
# shellcheck disable=SC2154  # take_arguments sets the variables it names
set -euo pipefail
# shellcheck source-path=SCRIPTDIR source=../../support/xvfb_session.sh
source "$(dirname "$0")/../../support/xvfb_session.sh"
take_arguments program work -- "$@"
command -v weston >/dev/null || { echo "weston is not installed"; exit 77; }
fresh_dir "$work"

# A runtime directory of the test's own, short enough for a socket's path.
session_runtime=$(mktemp -d /tmp/relaycard-wayland.XXXXXX)
socket=wayland-relaycard
XDG_RUNTIME_DIR=$session_runtime weston --backend=headless-backend.so --socket="$socket" --idle-time=0 \
  >"$work/weston.log" 2>&1 &
track_pid "$!"
wait_for 100 test -S "$session_runtime/$socket" || fail "weston did not start: $(cat "$work/weston.log")"

# usage: on_the_compositor CASE PLATFORM [HOW]
# HOW: "handed": no WAYLAND_DISPLAY, a connected socket handed over by its
# number in WAYLAND_SOCKET, as a compositor starts its own clients, in a
# Wayland session.
on_the_compositor() {
  local name=$1 platform=$2 how=${3:-} log="$work/$1.log"
  begin_case "$name"
  show_on_failure "$log" "the program's output"
  # Qt's Wayland platform leaves objects of libwayland-client and of a plugin
  # it unloads at the end: not the program's, and not what this test is about.
  local settings=(-u DISPLAY XDG_RUNTIME_DIR="$session_runtime" COM2=sim
    ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0")
  # Handed over, the socket is Qt's first choice in a Wayland session.
  if [ "$how" = handed ]; then settings+=(XDG_SESSION_TYPE=wayland); else settings+=(WAYLAND_DISPLAY="$socket"); fi
  [ -z "$platform" ] || settings+=(QT_QPA_PLATFORM="$platform")
  local run=("$program")
  if [ "$how" = handed ]; then
    # shellcheck disable=SC2016  # python's own text
    run=(python3 -c 'import os, socket, sys
s = socket.socket(socket.AF_UNIX)
s.connect(sys.argv[1])
fd = s.detach()
os.set_inheritable(fd, True)
os.environ["WAYLAND_SOCKET"] = str(fd)
os.execv(sys.argv[2], sys.argv[2:])' "$session_runtime/$socket" "$program")
  fi
  start_program "$log" "${settings[@]}" -- "${run[@]}"
  if ! wait_for 200 grep -q '^COM2: ' "$log"; then
    fail_case "the window did not start on the compositor"
    return 0
  fi
  kill -TERM "$program_pid"
  await_exit
  if [ "$exit_status" != 0 ]; then
    fail_case "exit status $exit_status after SIGTERM, not 0"
  else
    echo "ok $name: the window ran on weston, status 0 after SIGTERM"
  fi
}

run_cases on_the_compositor 3 \
  "platform_unset||" \
  "platform_wayland|wayland|" \
  "socket_handed_over||handed"
end_of_cases
