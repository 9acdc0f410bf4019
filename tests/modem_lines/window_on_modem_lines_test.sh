#!/usr/bin/env bash
# The real program on the tty path, with modem lines: COM2 is a pty that the
# modem-line stand-in wires to the simulated adapter and card. Under Xvfb a
# user ticks relays 1 and 3 and presses the send button, then closes the
# window. The card must have latched 0x05 and nothing else, both bytes must
# have been acknowledged, and sigrok-cli's I2C decoder must read the frame:
#  - from the bus itself (the stand-in's trace of SCL and SDA): Start, Address
#    write: 38, ACK, Data write: 05, ACK, Stop;
#  - from the program's own line trace (COM2_TRACE): on a real port it holds
#    the lines the program drives (RTS = SCL, DTR = SDA as the PC drives it)
#    and CTS only where it was read, so the decoder reads Start, Address
#    write: 38, Data write: 05 off DTR, and the acknowledges are the two CTS
#    reads, both low.
# A decoder sees the last Stop only if the trace goes on after the last
# change: the Stop is required when the trace ends with a time stamp of its
# own after that change, and only noted when it does not (the program's trace
# does not yet; this becomes strict by itself once it does).
# usage: window_on_modem_lines_test.sh RELAYCARD SEND_CLOSE_REQUEST MODEM_LINES_LIB HOLD_PTY WORK_DIR
# Exit 77 when Xvfb is not installed.
# shellcheck disable=SC2154  # take_arguments sets the variables it names
set -euo pipefail
# shellcheck source-path=SCRIPTDIR source=../support/xvfb_session.sh
source "$(dirname "$0")/../support/xvfb_session.sh"
# shellcheck source-path=SCRIPTDIR source=../support/trace_reading.sh
source "$(dirname "$0")/../support/trace_reading.sh"
# shellcheck source-path=SCRIPTDIR source=../support/pty_holder.sh
source "$(dirname "$0")/../support/pty_holder.sh"
take_arguments program close_request modem_lines hold_pty work -- "$@"
require_xvfb_and xdotool sigrok-cli
fresh_dir "$work"
show_on_failure "$work/program.log" "the program's output"
show_on_failure "$work/card.txt" "what the card had"

must_start_xvfb "$work"

start_pty_holder "$hold_pty" "$work" || fail "no pseudo-terminal to stand in for COM2"
track_pid "$pty_holder_pid"
pty=$held_pty
echo "COM2 is $pty, with the modem lines of the simulated adapter and card"

# Under AddressSanitizer the stand-in comes before its runtime: that is fine.
start_program "$work/program.log" COM2="$pty" COM2_TRACE="$work/trace.vcd" \
  LD_PRELOAD="$modem_lines" MODEM_LINES_PTY="$pty" MODEM_LINES_REPORT="$work/card.txt" \
  MODEM_LINES_BUS_TRACE="$work/bus.vcd" \
  ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0" -- "$program"

form=$(find_window '^Form1$') || true
[ -n "$form" ] || fail "no window named Form1 came up"
grep -q "COM2 ($pty): serial port" "$work/program.log" || fail "COM2 was not opened as the serial port $pty"

click_control "$form" "Relais 1" || fail "no click"
click_control "$form" "Relais 3" || fail "no click"
click_control "$form" "Send Byte zur Relaiskarte" || fail "no click"
wait_for 50 test -s "$work/card.txt" || true

closed=0
ask_to_close "$close_request" "$form" "$program_pid" || closed=$?
[ "$closed" -ne 2 ] || fail "could not ask Form1 to close"
if [ "$closed" -ne 0 ]; then
  # Where it hangs, for whoever reads the failure.
  if command -v gdb >/dev/null; then
    gdb -batch -p "$program_pid" -ex "thread apply all bt" >"$work/hang.txt" 2>&1 || true
    cat "$work/hang.txt"
  fi
  fail "the program still runs 20 s after its window was closed"
fi
expect_exit 0 "its window was closed"
exec 4>&-

card=$(cat "$work/card.txt")
[ "$card" = "frame: latched 0x05" ] || fail "the card should have had one frame and latched 0x05"
echo "the card latched 0x05, one frame"

# True when the trace's last line is a time stamp: the last change has a length.
has_closing_stamp() {
  [ "$(grep -v '^[[:space:]]*$' "$1" | tail -n 1 | cut -c 1)" = "#" ]
}

# Start, address write 38, the acknowledge, data write 05, the acknowledge,
# then the Stop, if the trace lets a decoder see it. $3: "ACK" to require the
# decoder's acknowledges, "" when the trace cannot show them.
check_frame() {
  local trace=$1 channels=$2 ack=$3 name=$4
  local decoded read expected
  decoded=$(i2c_annotations "$trace" "$channels")
  echo "$decoded" >"${trace%.vcd}.decoded.txt"
  # Without the acknowledges in the trace, the decoder's (N)ACK says nothing.
  read=$decoded
  [ -n "$ack" ] || read=$(echo "$decoded" | grep -v -E '^N?ACK$' || true)
  expected="Start
Address write: 38${ack:+
$ack}
Data write: 05${ack:+
$ack}"
  local length frame rest
  length=$(echo "$expected" | wc -l)
  frame=$(echo "$read" | head -n "$length")
  rest=$(echo "$read" | tail -n +"$((length + 1))")
  [ "$frame" = "$expected" ] || fail "sigrok-cli read the $name as:
$decoded
expected it to begin:
$expected"
  if has_closing_stamp "$trace"; then
    [ "$rest" = "Stop" ] || fail "the $name ends with a time stamp after its last change, but sigrok-cli read no Stop:
$decoded"
    echo "sigrok-cli read the $name: Start, Address write: 38, Data write: 05${ack:+, both acknowledged}, Stop"
  else
    [ -z "$rest" ] || [ "$rest" = "Stop" ] || fail "the $name holds more than one frame:
$decoded"
    echo "sigrok-cli read the $name: Start, Address write: 38, Data write: 05${ack:+, both acknowledged}," \
      "and ${rest:-no Stop}: the trace ends at its last change, with no closing time stamp"
  fi
}

check_frame "$work/bus.vcd" "scl=SCL:sda=SDA" ACK "bus trace"
check_frame "$work/trace.vcd" "scl=RTS:sda=DTR" "" "program's line trace"

# The program read CTS twice, at the acknowledge clocks; the card pulled SDA low both times.
cts_reads=$(awk '/^\$enddefinitions/ { body = 1; next } body && /#$/ { printf "%s", substr($0, 1, 1) }' "$work/trace.vcd")
[ "${cts_reads#?}" = "00" ] || fail "CTS in the program's trace went ${cts_reads:-nowhere}: want the level at open, then 0 at each acknowledge"
echo "the program's trace has CTS read low at both acknowledge clocks: both bytes acknowledged"
