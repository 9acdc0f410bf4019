#!/usr/bin/env bash
# The real program under Xvfb, after a user ticked relays 1 and 3 and pressed
# send, loses its main window without a close request:
#   x_server_ends     the X server ends (log-out, a dropped ssh -X link), with
#                     a widget holding the focus: status 1, no crash;
#   window_destroyed  another X client destroys the window (xdotool windowclose):
#                     it counts as the window's close, status 0;
#   connection_killed another X client kills the program's connection through
#                     its card panel (xdotool windowkill, as xkill does): the X
#                     server runs on, and the words say who closed it; status 1;
#                     three times more on a server that resets when its last
#                     client leaves (plain Xvfb, xvfb-run), which turns
#                     connections away for a moment then.
# In each, COM2 is closed as the close box closes it, standard error says
# what happened, and the line trace ends whole: sigrok-cli decodes the frame
# that was sent, with its stop.
# usage: display_loss_test.sh RELAYCARD WORK_DIR    (exit 77 when Xvfb is not installed)
# shellcheck disable=SC2154  # take_arguments sets the variables it names
set -euo pipefail
# shellcheck source-path=SCRIPTDIR source=../../support/xvfb_session.sh
source "$(dirname "$0")/../../support/xvfb_session.sh"
# shellcheck source-path=SCRIPTDIR source=../../support/trace_reading.sh
source "$(dirname "$0")/../../support/trace_reading.sh"
take_arguments program work -- "$@"
require_xvfb_and xdotool
fresh_dir "$work"

# usage: lose_the_window CASE SERVER ACTION EXPECTED_STATUS WORDS
# One case: the X server (keeps, or resetting), what is done to the window, the
# exit status, the words on standard error.
lose_the_window() {
  local server=$2 action=$3 expected_status=$4 words=$5 dir="$work/$1" form decoded=
  begin_case "$1"
  mkdir -p "$dir"
  show_on_failure "$dir/program.log" "the program's output"

  start_xvfb "$dir" 1280x1024x24 "$server" || { fail_case "Xvfb did not start"; stop_xvfb; return 0; }

  start_program "$dir/program.log" COM2=sim COM2_TRACE="$dir/trace.vcd" -- "$program"
  form=$(find_window '^Form1$') || true
  if [ -z "$form" ]; then
    fail_case "no window named Form1 came up"
    stop_xvfb
    return 0
  fi
  # Relays 1 and 3, then the send button: the focus sits on a widget, and a frame is on the bus.
  local control
  for control in "Relais 1" "Relais 3" "Send Byte zur Relaiskarte"; do
    click_control "$form" "$control" || fail_case "no click"
  done
  # The frame is on the bus once the trace ends with its stop (the trace is
  # written out at each stop); a loaded machine may take its time over it.
  wait_for 200 trace_ends_with_a_stop "$dir/trace.vcd" || true

  case $action in
    kill_x_server) kill "$xvfb_pid" ;;
    destroy_window) xdotool windowclose "$form" ;;
    kill_panel_client) xdotool windowkill "$(find_window '^Relay card \(simulated\)$')" ;;
  esac
  await_exit
  stop_xvfb
  if [ "$exit_status" = running ]; then
    fail_case "the program still runs 20 s after its window went"
    return 0
  fi
  [ "$exit_status" = "$expected_status" ] || fail_case "exit status $exit_status, expected $expected_status"
  grep -qF -- "$words" "$dir/program.log" || fail_case "standard error does not say: $words"

  if command -v sigrok-cli >/dev/null; then
    decoded=$(i2c_frames "$dir/trace.vcd")
    [ "$decoded" = "Start, Address write: 38, ACK, Data write: 05, ACK, Stop" ] \
      || fail_case "the trace decodes as: $decoded; expected the frame 05 with its stop (the port closed)"
  fi
  echo "$case: exit status $exit_status; $words; the trace decodes as: ${decoded:-(sigrok-cli missing)}"
}

killed="relaycard: another X client closed the program's connection to the display (as xkill does) - the window closes as its close box would"
run_cases lose_the_window 5 \
  "x_server_ends|keeps|kill_x_server|1|relaycard: the display went away - the window closes as its close box would" \
  "window_destroyed|keeps|destroy_window|0|relaycard: the main window was destroyed by another X client - it closes as its close box would" \
  "connection_killed|keeps|kill_panel_client|1|$killed" \
  "connection_killed_on_a_resetting_server_1|resetting|kill_panel_client|1|$killed" \
  "connection_killed_on_a_resetting_server_2|resetting|kill_panel_client|1|$killed" \
  "connection_killed_on_a_resetting_server_3|resetting|kill_panel_client|1|$killed"
end_of_cases
