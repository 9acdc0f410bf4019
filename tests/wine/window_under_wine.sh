#!/usr/bin/env bash
# relaycard.exe under Wine on a virtual screen, COM2 a pty:
# - the window "Form1" comes up with its controls where the form puts them,
#   captions and all, and Tab goes round them in tab order;
# - ticking relays 1 and 3 and pressing the send button makes exactly the
#   idle pair and one frame with 0x05 in Wine's own comm trace; Return and
#   the keypad's Enter on the focused send button send it again;
# - Timer ON goes on with the counting pattern from 0, Timer OFF stops it;
# - closing the window ends the program with exit code 0;
# - --version and --help are answered on standard output with exit code 0,
#   no window opening.
# A screenshot of the window is kept.
# usage: window_under_wine.sh RELAYCARD_EXE LIST_FORM_CONTROLS_EXE ARTIFACT_DIR
# shellcheck disable=SC2154  # take_arguments sets the variables it names
set -euo pipefail
source "$(dirname "$0")/wine_bench.sh"
take_arguments program lister artifacts -- "$@"
start_wine_bench --screen "$artifacts" "$program" "$lister"

# Windows ends its lines with CR LF.
version=$(timeout 60 wine "$program" --version | tr -d '\r') || fail "relaycard.exe --version did not end with 0"
[ "$version" = "relaycard $(<"$(dirname "$0")/../../VERSION")" ] || fail "relaycard.exe --version says \"$version\""
usage=$(timeout 60 wine "$program" --help | tr -d '\r') || fail "relaycard.exe --help did not end with 0"
usage=${usage%%$'\n'*}
[ "$usage" = "usage: relaycard [--help | --version]" ] || fail "relaycard.exe --help begins \"$usage\""
echo "relaycard.exe --version: \"$version\"; --help: \"$usage\""

trace=$artifacts/window-comm-trace.txt
WINEDEBUG=+comm,+file timeout 300 wine "$program" >"$artifacts/window-output.txt" 2>"$trace" &
program_pid=$!

status=0
form=$(await_form1 "$program_pid") || status=$?
[ "$status" -ne 1 ] || fail "the program ended before its window came up"
[ "$status" -eq 0 ] || fail "no window Form1 within 60 s"

controls=$artifacts/form1-controls.txt
list_controls() { wine "$lister" Form1 | tr -d '\r' >"$controls"; }
# Where a control is on the screen, by its caption.
centre_of() { grep -F "\"$1\"" "$controls" | sed -n 's/.* @ \([0-9]*\),\([0-9]*\)$/\1 \2/p'; }
# Wine takes a click only once it has seen the pointer arrive: the move is
# made and synced before the button goes down.
click() {
  # shellcheck disable=SC2046  # "X Y"
  xdotool mousemove --sync $(centre_of "$1")
  xdotool click 1
}

# The controls as Windows sees them, in tab order; the screen positions aside.
# The form's layout as designed: the one copy, shared with the window tests on Linux.
cp "$WINDOWS_TESTS_DIR/../support/form1_layout.txt" "$artifacts/form1-expected.txt"
as_designed() {
  list_controls
  sed 's/\( focused\)\? @ [0-9,]*$//' "$controls" | diff -u "$artifacts/form1-expected.txt" - >"$artifacts/form1-diff.txt"
}
wait_for 100 as_designed || { cat "$artifacts/form1-diff.txt"; fail "the window's controls differ from the form's layout"; }
echo "Form1 and its controls are there, in tab order"

# The focus starts on the first control in tab order, and Tab goes round
# them all: into the group box and out again.
focused() {
  list_controls
  sed -n 's/.*"\(.*\)".* focused @.*/\1/p' "$controls"
}
focused_on() { [ "$(focused)" = "$1" ]; }
xdotool windowfocus --sync "$form"
expected_focus="Send Byte zur Relaiskarte"
for next in "Relais 1" "Relais 2" "Relais 3" "Timer ON" "Timer OFF" "Send Byte zur Relaiskarte"; do
  wait_for 50 focused_on "$expected_focus" || fail "the focus is on \"$(focused)\", not on \"$expected_focus\""
  xdotool key Tab
  expected_focus=$next
done
wait_for 50 focused_on "$expected_focus" || fail "Tab did not come round to \"$expected_focus\""
echo "Tab goes round the controls in tab order"

screenshot=$artifacts/relaycard-window.png
import -window "$form" "$screenshot"
colours=$(identify -format '%k' "$screenshot")
[ "$colours" -ge 3 ] || fail "the screenshot is blank ($colours colours)"
echo "screenshot: $screenshot ($colours colours)"

# Polls the trace until the line calls on COM2 are as given, for up to 30 s.
await_frames() {
  local snapshot=$artifacts/trace-snapshot.txt
  for _ in $(seq 60); do
    cp "$trace" "$snapshot"
    python3 "$WINDOWS_TESTS_DIR/comm_trace.py" "$snapshot" "$@" >/dev/null 2>&1 && break
    sleep 0.5
  done
  python3 "$WINDOWS_TESTS_DIR/comm_trace.py" "$snapshot" "$@"
}
line_calls() { grep -cE 'io_control .*IOCTL_SERIAL_((SET|CLR)_(DTR|RTS)|GET_MODEMSTATUS)' "$trace" || true; }

ticked_1_and_3() {
  list_controls
  grep -q '"Relais 1".* checked' "$controls" && grep -q '"Relais 3".* checked' "$controls" &&
    grep -q '"Relais 2".* unchecked' "$controls"
}
click "Relais 1"
click "Relais 3"
wait_for 50 ticked_1_and_3 || fail "the clicks did not tick relays 1 and 3"
[ "$(line_calls)" -eq 2 ] || fail "ticking a box sent something"
click "Send Byte zur Relaiskarte"
await_frames 0x05 | sed 's/^first frame:/frame 0x05:/'
# The click left the focus on the send button.
xdotool windowfocus --sync "$form"
xdotool key Return
await_frames 0x05 0x05 >/dev/null || fail "Return on the focused send button sent nothing"
xdotool key KP_Enter
await_frames 0x05 0x05 0x05 >/dev/null || fail "the keypad's Enter on the focused send button sent nothing"
echo "Return and the keypad's Enter on the focused send button send the relays"

# Ticks come while the timer runs and not after it is stopped.
click "Timer ON"
await_frames 0x05 0x05 0x05 --then-counting >/dev/null
click "Timer OFF"
# Stopped once no frame has come for more than two intervals.
quiet=
for _ in $(seq 25); do
  before=$(line_calls)
  sleep 1.2
  [ "$(line_calls)" -eq "$before" ] && quiet=yes && break
done
[ -n "$quiet" ] || fail "frames went on after Timer OFF"
await_frames 0x05 0x05 0x05 --then-counting | head -n 1

xdotool windowfocus --sync "$form"
xdotool key alt+F4
status=0
wait "$program_pid" || status=$?
[ "$status" -eq 0 ] || fail "the program ended with exit code $status after its window was closed"
xdotool search --name '^Form1$' >/dev/null 2>&1 && fail "the window is still there"
echo "closing the window ended the program (exit code 0)"
