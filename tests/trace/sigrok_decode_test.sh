#!/usr/bin/env bash
# The line trace of a relay frame, decoded by sigrok-cli's I2C decoder, reads
# as the frame the card was sent; every frame ends with its stop, the last
# one too (the trace ends with a time stamp after it).
# usage: sigrok_decode_test.sh DEMO_PROGRAM WORK_DIR
set -euo pipefail
demo=$1
work=$2
mkdir -p "$work"
trace="$work/relay-frames.vcd"
# shellcheck source-path=SCRIPTDIR source=../support/trace_reading.sh
source "$(dirname "$0")/../support/trace_reading.sh"

if ! command -v sigrok-cli >/dev/null; then
  echo "sigrok-cli is not installed"
  exit 77
fi

COM2=sim COM2_TRACE="$trace" "$demo" >/dev/null 2>&1
decoded=$(i2c_annotations "$trace")
echo "$decoded" > "$work/relay-frames.decoded.txt"

# The demo's first frame is relays 1 and 3 (0x05), then the counting values 0, 1, 2.
expected="Start
Address write: 38
ACK
Data write: 05
ACK
Stop"
actual=$(echo "$decoded" | head -n 6)
if [ "$actual" != "$expected" ]; then
  echo "sigrok-cli decoded the first frame as:"
  echo "$actual"
  echo "expected:"
  echo "$expected"
  exit 1
fi

frames=$(echo "$decoded" | grep -c "Address write: 38")
nacks=$(echo "$decoded" | grep -c "NACK" || true)
if [ "$frames" -ne 4 ] || [ "$nacks" -ne 0 ]; then
  echo "expected 4 acknowledged frames, decoded $frames frames and $nacks NACKs"
  exit 1
fi
stops=$(echo "$decoded" | grep -c "Stop" || true)
last=$(echo "$decoded" | tail -n 1)
if [ "$stops" -ne 4 ] || [ "$last" != "Stop" ]; then
  echo "expected each of the 4 frames to end with its stop, decoded $stops stops, the last word: $last"
  exit 1
fi
echo "sigrok-cli decoded 4 frames, each with its stop; the first one: start, address write 38, ACK, data 05, ACK, stop"
