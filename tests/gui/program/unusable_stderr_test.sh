#!/usr/bin/env bash
# The real program under Xvfb, with a standard error that cannot take words:
#   stderr_closed  started with 2>&-: the X connection must not take fd 2 and
#                  get the port layer's words in its stream. The window comes
#                  up, and SIGTERM closes it: status 0.
#   stderr_unread  COM2 on a pty, both outputs into `head -1`, which has gone
#                  when the X server ends: the words written on the way out
#                  meet a pipe with no reader, and must not end the program.
#                  Status 1, as for any lost display, and the port closed:
#                  the pty has its settings back.
# usage: unusable_stderr_test.sh RELAYCARD HOLD_PTY WORK_DIR    (exit 77 when Xvfb is not installed)
# shellcheck disable=SC2154  # take_arguments sets the variables it names
set -euo pipefail
# shellcheck source-path=SCRIPTDIR source=../../support/xvfb_session.sh
source "$(dirname "$0")/../../support/xvfb_session.sh"
# shellcheck source-path=SCRIPTDIR source=../../support/pty_holder.sh
source "$(dirname "$0")/../../support/pty_holder.sh"
take_arguments program hold_pty work -- "$@"
require_xvfb_and xdotool stty
fresh_dir "$work"

# usage: one_case NAME: the case's directory, and its log shown when it fails.
one_case() {
  begin_case "$1"
  dir="$work/$1"
  mkdir -p "$dir"
  show_on_failure "$dir/program.log" "what reached the log"
}

one_case stderr_closed
if start_xvfb "$dir"; then
  # shellcheck disable=SC2016  # the inner shell expands it
  start_program "$dir/program.log" -u COM2_TRACE COM2=sim -- sh -c 'exec "$0" 2>&-' "$program"
  if find_window '^Form1$' >/dev/null; then
    kill -TERM "$program_pid"
    await_exit
    [ "$exit_status" = 0 ] || fail_case "exit status $exit_status after SIGTERM, expected 0"
  else
    fail_case "no window named Form1 came up"
  fi
  stop_xvfb
else
  fail_case "Xvfb did not start"
fi
echo "$case: after SIGTERM exit status ${exit_status:-none}"

one_case stderr_unread
start_pty_holder "$hold_pty" "$dir" || { echo "no pseudo-terminal to stand in for COM2"; exit 1; }
track_pid "$pty_holder_pid"
pty=$held_pty
settings_before=$(stty -g <"$pty")
status=
if start_xvfb "$dir"; then
  # The log gets what head lets through, the line that says what backs COM2
  # (Qt would say first that it has no runtime directory); the program's own
  # status goes to a file.
  mkdir -m 700 "$dir/runtime"
  # shellcheck disable=SC2016  # the inner shell expands it
  start_program "$dir/program.log" -u COM2_TRACE COM2="$pty" XDG_RUNTIME_DIR="$dir/runtime" -- \
    sh -c '{ "$0" 2>&1; echo $? >"$1"; } | head -n 1' "$program" "$dir/status"
  if find_window '^Form1$' >/dev/null; then
    [ "$(cat "$dir/program.log")" = "COM2 ($pty): serial port" ] || fail_case "head did not get the line on COM2 first"
    kill "$xvfb_pid"
    if await_end "$program_pid" 200; then
      status=$(cat "$dir/status" 2>/dev/null || echo none)
      [ "$status" = 1 ] || fail_case "exit status $status, expected 1 (141 is SIGPIPE)"
      settings_after=$(stty -g <"$pty" 2>&1 || true)
      [ "$settings_after" = "$settings_before" ] \
        || fail_case "the pty's settings are $settings_after, not the $settings_before it had: the port was not closed"
    else
      fail_case "the program still runs 20 s after the X server ended"
    fi
  else
    fail_case "no window named Form1 came up"
  fi
  stop_xvfb
else
  fail_case "Xvfb did not start"
fi
echo "$case: exit status ${status:-none}; the pty's settings afterwards ${settings_after:-unread}"
end_of_cases
