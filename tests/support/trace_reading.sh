# shellcheck shell=bash
# Sourced by the shell tests that read a line trace (VCD): sigrok-cli's I2C
# decoder, with one set of flags for all of them, and the trace's last record.

# Ends the test as skipped (77) where sigrok-cli, the judge of the traces, is missing.
require_sigrok() {
  command -v sigrok-cli >/dev/null || { echo "sigrok-cli is not installed"; exit 77; }
}

# True when TRACE's last record is DTR rising, a stop: the trace is written
# out at each frame's stop, so a whole frame is on disk.
trace_ends_with_a_stop() {
  [ "$(tail -n 1 "$1" 2>/dev/null)" = "1!" ]
}

# usage: i2c_annotations TRACE [CHANNELS]
# What the decoder reads, one annotation a line: "Start", "Address write: 38",
# "ACK", "Data write: 05", "Stop", and for a read frame "Address read: 38",
# "Data read: 05" (its "Write" and "Read" lines left out).
# CHANNELS is scl=RTS:sda=CTS, the program's own trace, unless given. Idle
# stretches are squeezed, or seconds of them at 1 ns would take the decoder long.
i2c_annotations() {
  local trace=$1 channels=${2:-scl=RTS:sda=CTS}
  sigrok-cli -I vcd:compress=100000 -i "$trace" -P "i2c:$channels" \
    -A i2c=start:address-write:data-write:address-read:data-read:ack:nack:stop | sed -e 's/^i2c-1: //' | { grep -v -x -E 'Write|Read' || true; }
}

# usage: i2c_frames TRACE [CHANNELS]
# One frame a line: "Start, Address write: 38, ACK, Data write: 05, ACK, Stop".
i2c_frames() {
  i2c_annotations "$@" |
    awk '/^Start/ { if (frame != "") print frame; frame = $0; next } { frame = frame ", " $0 } END { if (frame != "") print frame }'
}

# usage: i2c_data_bytes TRACE [CHANNELS]
# The data bytes written, in order, each followed by a space: "05 00 01 ".
i2c_data_bytes() {
  i2c_annotations "$@" | sed -n 's/^Data write: //p' | tr '\n' ' '
}
