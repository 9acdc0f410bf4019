#!/usr/bin/env bash
# The real program in a real window under Xvfb: the window "Form1" and the
# simulated card's panel beside it come up, a user ticks relays 1 and 3 and
# presses the send button, a screenshot is taken, then "Timer ON"; closing
# the window while it counts ends the program with exit status 0, and the
# program's line trace shows 0x05 and then the counting values.
# usage: xvfb_window_test.sh RELAYCARD SEND_CLOSE_REQUEST WORK_DIR
# Writes WORK_DIR/screen.png (the whole screen) and WORK_DIR/relaycard.png
# (the two windows). Exit 77 when Xvfb is not installed.
set -euo pipefail
program=$1
close_request=$2
work=$3

# shellcheck source-path=SCRIPTDIR source=../../support/xvfb_session.sh
source "$(dirname "$0")/../../support/xvfb_session.sh"
require_xvfb_and xdotool import convert

rm -rf "$work"
mkdir -p "$work"

fail() {
  echo "$1"
  echo "--- the program's output:"
  cat "$work/program.log" 2>/dev/null || true
  exit 1
}

start_xvfb "$work" || fail "Xvfb did not start: $(cat "$work/xvfb.log")"

# The arguments must not reach Qt: the program takes nothing from its
# command line, so it still opens its window on the X display.
start_program "$work/program.log" COM2=sim COM2_TRACE="$work/trace.vcd" -- "$program" -platform offscreen

form=$(find_window '^Form1$') || true
[ -n "$form" ] || fail "no window named Form1 came up"
panel=$(find_window '^Relay card \(simulated\)$') || true
[ -n "$panel" ] || fail "the simulated card's panel did not come up"

read -r fx fy fw fh <<<"$(geometry "$form")"
read -r px py pw ph <<<"$(geometry "$panel")"
echo "Form1 at $fx,$fy size ${fw}x$fh; panel at $px,$py size ${pw}x$ph"
# The client area: 193 x 243 less a 4-pixel border and a 19-pixel caption bar.
[ "$fw" -eq 185 ] && [ "$fh" -eq 216 ] || fail "Form1's client area is ${fw}x$fh, not 185x216"
if [ $((px + pw)) -gt "$fx" ] && [ "$px" -lt $((fx + fw)) ] \
  && [ $((py + ph)) -gt "$fy" ] && [ "$py" -lt $((fy + fh)) ]; then
  fail "the panel lies over the main window"
fi

# A user's clicks, at the middle of each control (positions in the client area).
click() {
  xdotool mousemove --window "$form" "$1" "$2" click 1
  sleep 0.2
}
click 72 40   # CheckBox1 in GroupBox1
click 72 88   # CheckBox3
click 88 132  # Button1, the send button
sleep 0.5

import -window root "$work/screen.png"
left=$((fx < px ? fx : px))
top=$((fy < py ? fy : py))
right=$((fx + fw > px + pw ? fx + fw : px + pw))
bottom=$((fy + fh > py + ph ? fy + fh : py + ph))
convert "$work/screen.png" -crop "$((right - left + 16))x$((bottom - top + 16))+$((left - 8))+$((top - 8))" \
  +repage "$work/relaycard.png"
colours=$(convert "$work/relaycard.png" -format %k info:)
[ "$colours" -ge 16 ] || fail "the screenshot has only $colours colours: the windows show nothing"
echo "screenshot: $work/relaycard.png, $colours colours"

# Closed while counting: the close ends the pattern and the program alike.
click 88 164  # Button2, Timer ON
sleep 1.8
closed=0
ask_to_close "$close_request" "$form" "$program_pid" || closed=$?
[ "$closed" -ne 2 ] || fail "could not ask Form1 to close"
[ "$closed" -eq 0 ] || fail "the program still runs 20 s after its window was closed"
status=0
wait "$program_pid" || status=$?
program_pid=
[ "$status" -eq 0 ] || fail "the program ended with exit status $status"
echo "closing Form1 while counting ended the program with exit status 0"

# What went over the bus, decoded from the program's own line trace; idle
# stretches are squeezed, or a second of it at 1 ns would take the decoder long.
if command -v sigrok-cli >/dev/null; then
  decoded=$(sigrok-cli -I vcd:compress=100000 -i "$work/trace.vcd" -P i2c:scl=RTS:sda=CTS -A i2c=address-write:data-write)
  data=$(echo "$decoded" | sed -n 's/.*Data write: //p' | tr '\n' ' ')
  # The relays first, then the counting pattern from 0 until the close.
  case "$data" in
    "05 00 "*) ;;
    *) fail "the card was sent: ${data:-nothing}; expected 05, then 00, 01, ..." ;;
  esac
  expected=0
  for value in ${data#05 }; do
    [ "$((16#$value))" -eq "$expected" ] || fail "the counting pattern went: ${data#05 }"
    expected=$((expected + 1))
  done
  echo "the bus carried 05, then the counting values: ${data#05 }"
else
  echo "sigrok-cli is not installed: the bus trace is not decoded"
fi
