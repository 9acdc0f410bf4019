#!/usr/bin/env bash
# Screens with no room for the form's place: 1280 x 1024 at QT_SCALE_FACTOR=2
# (640 x 512 in the window's pixels) and 320 x 240. The main window moves
# just enough that all of it is on the screen and says so once; the panel
# comes as far onto the screen as it can without covering the main window.
# On 1280 x 1024 at scale 1 the form keeps its own place, and nothing is said;
# nor on a screen nobody sees (QT_QPA_PLATFORM=minimal, offscreen), however
# small Qt makes it.
# usage: odd_screens_test.sh RELAYCARD WORK_DIR
# Exit 77 when Xvfb is not installed.
# shellcheck disable=SC2154  # take_arguments sets the variables it names
set -euo pipefail
# shellcheck source-path=SCRIPTDIR source=../../support/xvfb_session.sh
source "$(dirname "$0")/../../support/xvfb_session.sh"
take_arguments program work -- "$@"
require_xvfb_and xdotool
fresh_dir "$work"

# usage: one_screen NAME SCREEN SCALE FORM_MOVES
one_screen() {
  local name=$1 screen=$2 scale=$3 moves=$4
  local dir="$work/$name" log="$work/$name/program.log"
  mkdir -p "$dir"
  begin_case "$name"
  show_on_failure "$log" "the program's output"
  must_start_xvfb "$dir" "$screen"
  start_program "$log" -u COM2_TRACE COM2=sim QT_SCALE_FACTOR="$scale" -- "$program"
  local form panel
  form=$(find_window '^Form1$') || fail "the main window did not come up"
  panel=$(find_window '^Relay card \(simulated\)$') || fail "the panel did not come up"
  local width=${screen%%x*} rest=${screen#*x}
  local height=${rest%%x*}
  local fx fy fw fh px py pw ph
  read -r fx fy fw fh <<<"$(geometry "$form")"
  read -r px py pw ph <<<"$(geometry "$panel")"
  echo "$name: main window at $fx $fy $fw $fh, panel at $px $py $pw $ph on $width x $height"
  if [ "$fx" -lt 0 ] || [ "$fy" -lt 0 ] || [ $((fx + fw)) -gt "$width" ] || [ $((fy + fh)) -gt "$height" ]; then
    fail "the main window is not wholly on the screen"
  fi
  overlap "$fx $fy $fw $fh" "$px $py $pw $ph" && fail "the panel lies over the main window"
  [ "$py" -ge 0 ] || fail "the panel's top is off the screen"
  if [ "$ph" -le "$height" ] && [ $((py + ph)) -gt "$height" ]; then
    fail "the panel's bottom is off the screen, though there is room for it"
  fi
  local said
  said=$(grep -c 'the window "Relay card (simulated)" does not fit on the screen' "$log" || true)
  [ "$said" -le 1 ] || fail "the panel's place was said $said times, not once at most"
  if [ "$px" -ge "$width" ] && [ "$said" -ne 1 ]; then
    fail "the panel stands off the screen and nothing says so"
  fi
  said=$(grep -c 'the window "Form1" does not fit on the screen' "$log" || true)
  if [ "$moves" = yes ]; then
    [ "$said" -eq 1 ] || fail "the move of the main window was said $said times, not once"
  else
    [ "$said" -eq 0 ] || fail "the main window was moved where its place fits"
    [ "$fx $fy" = "376 463" ] || fail "the main window is at $fx,$fy, not at its own place 376,463"
  fi
  kill -TERM "$program_pid"
  await_end "$program_pid" 200 || fail "the program still runs 20 s after SIGTERM"
  stop_xvfb
}

# usage: unseen_screen PLATFORM
# The start's words are all out once the loop takes the SIGTERM that waited for it.
unseen_screen() {
  local log="$work/$1.log"
  begin_case "$1"
  show_on_failure "$log" "the program's output"
  start_program "$log" -u COM2_TRACE COM2=sim QT_QPA_PLATFORM="$1" -- "$program"
  wait_for 200 grep -q '^COM2: ' "$log" || fail "the program did not open COM2"
  kill -TERM "$program_pid"
  expect_exit 0 SIGTERM
  ! grep -q 'does not fit on the screen' "$log" || fail "a window nobody sees was said not to fit"
  echo "$1: nothing said of the screen"
}

one_screen room 1280x1024x24 1 no
one_screen scale_factor_2 1280x1024x24 2 yes
one_screen small_screen 320x240x24 1 yes
unseen_screen minimal
unseen_screen offscreen
exit 0
