#!/usr/bin/env bash
# Another X client resizes the card's panel, with no window manager to hold
# it to its fixed size: larger, smaller. The panel takes its own size back,
# so its layout is never squeezed or stretched out of shape.
# usage: panel_resized_from_outside_test.sh RELAYCARD WORK_DIR
# Exit 77 when Xvfb is not installed.
# shellcheck disable=SC2154  # take_arguments sets the variables it names
set -euo pipefail
# shellcheck source-path=SCRIPTDIR source=../../support/xvfb_session.sh
source "$(dirname "$0")/../../support/xvfb_session.sh"
take_arguments program work -- "$@"
require_xvfb_and xdotool
fresh_dir "$work"
show_on_failure "$work/program.log" "the program's output"

must_start_xvfb "$work"
start_program "$work/program.log" -u COM2_TRACE COM2=sim -- "$program"
panel=$(find_window '^Relay card \(simulated\)$') || fail "the panel did not come up"
own=$(geometry "$panel")
own_size=${own#* * }

for size in "700 500" "300 200"; do
  # shellcheck disable=SC2086  # width and height, two words
  xdotool windowsize "$panel" $size
  now=
  for _ in $(seq 100); do
    now=$(geometry "$panel")
    [ "${now#* * }" = "$own_size" ] && break
    sleep 0.1
  done
  echo "resized to $size from outside: the panel stands at $now (its own: $own)"
  [ "$now" = "$own" ] || fail "the panel kept the size $size given from outside"
done
kill -TERM "$program_pid"
await_end "$program_pid" 200 || fail "the program still runs 20 s after SIGTERM"
exit 0
