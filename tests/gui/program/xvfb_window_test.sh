#!/usr/bin/env bash
# The real program in a real window under Xvfb: the window "Form1" and the
# simulated card's panel beside it come up, a user ticks relays 1 and 3 and
# presses the send button, a screenshot is taken, then "Timer ON"; closing
# the window while it counts ends the program with exit status 0, and the
# program's line trace shows 0x05 and then the counting values.
# usage: xvfb_window_test.sh RELAYCARD SEND_CLOSE_REQUEST WORK_DIR
# Writes WORK_DIR/screen.png (the whole screen) and WORK_DIR/relaycard.png
# (the two windows). Exit 77 when Xvfb is not installed.
# shellcheck disable=SC2154  # take_arguments sets the variables it names
set -euo pipefail
# shellcheck source-path=SCRIPTDIR source=../../support/xvfb_session.sh
source "$(dirname "$0")/../../support/xvfb_session.sh"
# shellcheck source-path=SCRIPTDIR source=../../support/trace_reading.sh
source "$(dirname "$0")/../../support/trace_reading.sh"
take_arguments program close_request work -- "$@"
require_xvfb_and xdotool import convert sigrok-cli
fresh_dir "$work"
show_on_failure "$work/program.log" "the program's output"

must_start_xvfb "$work"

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
read -r client_width client_height <<<"$(form_client_size)"
[ "$fw" -eq "$client_width" ] && [ "$fh" -eq "$client_height" ] ||
  fail "Form1's client area is ${fw}x$fh, not ${client_width}x$client_height"
overlap "$fx $fy $fw $fh" "$px $py $pw $ph" && fail "the panel lies over the main window"

# The trace is written out at each frame's stop: the bus has carried BYTES
# ("05 00 ") once sigrok-cli's decoder reads them from it.
carried() {
  case "$(i2c_data_bytes "$work/trace.vcd" 2>/dev/null)" in "$1"*) return 0 ;; esac
  return 1
}

# A user's clicks, at the middle of each control.
click_control "$form" "Relais 1" || fail "no click"
click_control "$form" "Relais 3" || fail "no click"
click_control "$form" "Send Byte zur Relaiskarte" || fail "no click"
wait_for 200 carried "05 " || fail "the send button put no frame 05 on the bus"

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
click_control "$form" "Timer ON" || fail "no click"
wait_for 200 carried "05 00 01 " || fail "the counting pattern did not start"
"$close_request" "$form" || fail "could not ask Form1 to close"
expect_exit 0 "its window was closed"
echo "closing Form1 while counting ended the program with exit status 0"

# What went over the bus, decoded from the program's own line trace.
data=$(i2c_data_bytes "$work/trace.vcd")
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
