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
set -euo pipefail
program=$1
hold_pty=$2
work=$3

# shellcheck source-path=SCRIPTDIR source=../../support/xvfb_session.sh
source "$(dirname "$0")/../../support/xvfb_session.sh"
# shellcheck source-path=SCRIPTDIR source=../../support/pty_holder.sh
source "$(dirname "$0")/../../support/pty_holder.sh"
require_xvfb_and xdotool stty

rm -rf "$work"
mkdir -p "$work"

failures=0
fail() {
  echo "FAIL $case: $1"
  echo "--- what reached the log:"
  cat "$dir/program.log" 2>/dev/null || true
  failures=$((failures + 1))
}

# Sets status to the program's exit status once it has ended, or to "running"
# when it still runs after 20 s.
await_status() {
  status=0
  if await_end "$program_pid" 200; then
    wait "$program_pid" || status=$?
  else
    status=running
    kill -KILL "$program_pid" 2>/dev/null || true
  fi
  program_pid=
}

# --- stderr_closed
case=stderr_closed
dir="$work/$case"
mkdir -p "$dir"
if start_xvfb "$dir"; then
  # shellcheck disable=SC2016  # the inner shell expands it
  start_program "$dir/program.log" -u COM2_TRACE COM2=sim -- sh -c 'exec "$0" 2>&-' "$program"
  if find_window '^Form1$' >/dev/null; then
    kill -TERM "$program_pid"
    await_status
    [ "$status" = 0 ] || fail "exit status $status after SIGTERM, expected 0"
  else
    fail "no window named Form1 came up"
  fi
  stop_xvfb
else
  fail "Xvfb did not start"
fi
echo "$case: after SIGTERM exit status ${status:-none}"

# --- stderr_unread
case=stderr_unread
dir="$work/$case"
mkdir -p "$dir"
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
    [ "$(cat "$dir/program.log")" = "COM2 ($pty): serial port" ] || fail "head did not get the line on COM2 first"
    kill "$xvfb_pid"
    if await_end "$program_pid" 200; then
      status=$(cat "$dir/status" 2>/dev/null || echo none)
      [ "$status" = 1 ] || fail "exit status $status, expected 1 (141 is SIGPIPE)"
      settings_after=$(stty -g <"$pty" 2>&1 || true)
      [ "$settings_after" = "$settings_before" ] \
        || fail "the pty's settings are $settings_after, not the $settings_before it had: the port was not closed"
    else
      fail "the program still runs 20 s after the X server ended"
    fi
  else
    fail "no window named Form1 came up"
  fi
  stop_xvfb
else
  fail "Xvfb did not start"
fi
echo "$case: exit status ${status:-none}; the pty's settings afterwards ${settings_after:-unread}"

[ "$failures" -eq 0 ] || exit 1
