#!/usr/bin/env bash
# Seven programs on sim on one display, started with the display written four
# ways (:N, :N.0, unix:N, unix:N.0): the same display, so each panel takes a
# place of its own, and none of them lies over the main windows, which all
# stand where the form puts them.
# usage: panels_clear_of_main_windows_test.sh RELAYCARD WORK_DIR
# Exit 77 when Xvfb is not installed.
set -euo pipefail
program=$1
work=$2

# shellcheck source-path=SCRIPTDIR source=../../support/xvfb_session.sh
source "$(dirname "$0")/../../support/xvfb_session.sh"
require_xvfb_and xdotool

rm -rf "$work"
mkdir -p "$work"

fail() {
  echo "$1"
  for log in "$work"/program-*.log; do
    [ -e "$log" ] || continue
    echo "--- $(basename "$log"):"
    cat "$log"
  done
  exit 1
}

start_xvfb "$work" || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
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

overlap() {
  local ax ay aw ah bx by bw bh
  read -r ax ay aw ah <<<"$1"
  read -r bx by bw bh <<<"$2"
  [ $((ax + aw)) -gt "$bx" ] && [ "$ax" -lt $((bx + bw)) ] && [ $((ay + ah)) -gt "$by" ] && [ "$ay" -lt $((by + bh)) ]
}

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
