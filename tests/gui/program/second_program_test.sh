#!/usr/bin/env bash
# Two programs on sim on one display: each has a card, and a panel, of its
# own. Both main windows stand where the form puts them, one over the other;
# the second program's panel opens clear of the first one's and of the main
# windows. When the first program ends its place is free: a third program's
# panel opens there.
# usage: second_program_test.sh RELAYCARD WORK_DIR
# Exit 77 when Xvfb is not installed.
# shellcheck disable=SC2154  # take_arguments sets the variables it names
set -euo pipefail
# shellcheck source-path=SCRIPTDIR source=../../support/xvfb_session.sh
source "$(dirname "$0")/../../support/xvfb_session.sh"
take_arguments program work -- "$@"
require_xvfb_and xdotool
fresh_dir "$work"
show_on_failure "$work/program-*.log"
pids=()

must_start_xvfb "$work"

start_one() {
  start_program "$work/program-$1.log" -u COM2_TRACE COM2=sim -- "$program"
  pids+=("$program_pid")
}

panel_title='^Relay card \(simulated\)$'
start_one first
first_panel=$(windows_named "$panel_title" 1) || fail "the first program's panel did not come up"
first_form=$(windows_named '^Form1$' 1) || fail "the first program's window did not come up"
start_one second
both=$(windows_named "$panel_title" 2) || fail "the second program's panel did not come up"
second_panel=$(echo "$both" | grep -vx "$first_panel" | head -n 1)
forms=$(windows_named '^Form1$' 2) || fail "the second program's window did not come up"
second_form=$(echo "$forms" | grep -vx "$first_form" | head -n 1)

first_at=$(geometry "$first_panel")
second_at=$(geometry "$second_panel")
form_at=$(geometry "$first_form")
second_form_at=$(geometry "$second_form")
echo "main windows at $form_at and $second_form_at; panels at $first_at and $second_at"
[ "$form_at" = "$second_form_at" ] || fail "the second main window is not where the form puts it: $second_form_at, not $form_at"
overlap "$first_at" "$second_at" && fail "the second program's panel lies over the first one's"
overlap "$second_at" "$form_at" && fail "the second program's panel lies over the main windows"
overlap "$first_at" "$form_at" && fail "the first program's panel lies over the main windows"

# The first program ends (SIGTERM ends it as closing its window does); its
# panel's place is free for the next one.
kill -TERM "${pids[0]}"
expect_exit 0 SIGTERM "${pids[0]}"
start_one third
for _ in $(seq 200); do
  panels=$(xdotool search --onlyvisible --name "$panel_title" 2>/dev/null | grep -vx "$second_panel" || true)
  [ -n "$panels" ] && break
  sleep 0.1
done
[ -n "$panels" ] || fail "the third program's panel did not come up"
# A panel is mapped before it has moved to its place: its place is the one it settles in.
third_panel=$(echo "$panels" | head -n 1)
for _ in $(seq 50); do
  third_at=$(geometry "$third_panel")
  [ "$third_at" = "$first_at" ] && break
  sleep 0.1
done
echo "with the first program gone, the third program's panel is at $third_at"
[ "$third_at" = "$first_at" ] || fail "the third program's panel is at $third_at, not in the first one's free place $first_at"
