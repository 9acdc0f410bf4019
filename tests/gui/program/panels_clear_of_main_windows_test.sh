#!/usr/bin/env bash
# Seven programs on sim on one display, started with the display written four
# ways (:N, :N.0, unix:N, unix:N.0): the same display, so each panel takes a
# place of its own, and none of them lies over the main windows, which all
# stand where the form puts them.
# usage: panels_clear_of_main_windows_test.sh RELAYCARD WORK_DIR
# Exit 77 when Xvfb is not installed.
# shellcheck disable=SC2154  # take_arguments sets the variables it names
set -euo pipefail
# shellcheck source-path=SCRIPTDIR source=../../support/xvfb_session.sh
source "$(dirname "$0")/../../support/xvfb_session.sh"
take_arguments program work -- "$@"
require_xvfb_and xdotool
fresh_dir "$work"
show_on_failure "$work/program-*.log"

must_start_xvfb "$work"
number=${DISPLAY#:}
spellings=(":$number" ":$number.0" "unix:$number" "unix:$number.0")
programs=7

for n in $(seq "$programs"); do
  start_program "$work/program-$n.log" -u COM2_TRACE COM2=sim DISPLAY="${spellings[$(((n - 1) % 4))]}" -- "$program"
  # One at a time: each takes its place as it comes.
  windows_named '^Relay card \(simulated\)$' "$n" >/dev/null || fail "the panel of program $n did not come up"
done
panels=$(windows_named '^Relay card \(simulated\)$' "$programs") || fail "not all panels came up"
forms=$(windows_named '^Form1$' "$programs") || fail "not all main windows came up"

places=()
for panel in $panels; do
  at=$(geometry "$panel")
  places+=("$at")
  for form in $forms; do
    overlap "$at" "$(geometry "$form")" && fail "a panel at $at lies over a main window at $(geometry "$form")"
  done
done
echo "panels at: $(printf '[%s] ' "${places[@]}")"
[ "$(printf '%s\n' "${places[@]}" | sort -u | wc -l)" -eq "$programs" ] ||
  fail "two panels stand exactly on one another: the display written another way got the same place"
exit 0
