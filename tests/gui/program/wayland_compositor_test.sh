#!/usr/bin/env bash
# On a real Wayland compositor (weston, headless) the display check lets the
# window start: WAYLAND_DISPLAY set, DISPLAY unset, with QT_QPA_PLATFORM unset
# and set to wayland. The window comes up on COM2 and closes on SIGTERM with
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

# usage: on_the_compositor CASE PLATFORM
on_the_compositor() {
  local name=$1 platform=$2 log="$work/$1.log"
  begin_case "$name"
  show_on_failure "$log" "the program's output"
  # Qt's Wayland platform leaves objects of libwayland-client and of a plugin
  # it unloads at the end: not the program's, and not what this test is about.
  local settings=(-u DISPLAY XDG_RUNTIME_DIR="$session_runtime" WAYLAND_DISPLAY="$socket" COM2=sim
    ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0")
  [ -z "$platform" ] || settings+=(QT_QPA_PLATFORM="$platform")
  start_program "$log" "${settings[@]}" -- "$program"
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

run_cases on_the_compositor 2 \
  "platform_unset|" \
  "platform_wayland|wayland"
end_of_cases
