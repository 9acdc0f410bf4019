#!/usr/bin/env bash
# strace, as the judge of what the trace costs: the demo's 256 line calls
# make no system calls of their own. The trace file gets one write for its
# header, one for each stop on the bus (the idle bus's, then each frame's),
# and one for the closing time stamp.
# usage: trace_writes_test.sh DEMO_PROGRAM WORK_DIR PRINT_TRACE_SHAPE    (exit 77 when strace is not installed)
set -euo pipefail
demo=$1
work=$2
shape_tool=$3
mkdir -p "$work"
trace="$work/writes.vcd"
log="$work/writes.strace"

if ! command -v strace >/dev/null; then
  echo "strace is not installed"
  exit 77
fi

# LeakSanitizer cannot run under ptrace; a build without the sanitizers ignores the option.
strace -o "$log" -E COM2=sim -E COM2_TRACE="$trace" -E ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" \
  "$demo" >"$work/writes.out" 2>&1 || { echo "the demo failed under strace:"; cat "$work/writes.out"; exit 1; }

fd=$(sed -n "s|^openat(AT_FDCWD, \"$trace\", .*) = \([0-9]*\)$|\1|p" "$log" | head -n 1)
[ -n "$fd" ] || { echo "the demo never opened $trace"; exit 1; }
# From the trace's open to its close.
window=$(awk -v path="\"$trace\"" -v close_call="close($fd)" \
  'index($0, path) { on = 1 } on { print } on && index($0, close_call) == 1 { exit }' "$log")
writes=$(grep -c "^write($fd, " <<<"$window" || true)
others=$(grep -v -E "^(write|newfstatat|fstat|flock|ftruncate|fcntl|close)\($fd,|^rt_sigaction|^openat\(AT_FDCWD, \"$trace\"" <<<"$window" | grep -c . || true)

# Stops, read off the trace by the I2C decoder's own rule.
stops=$("$shape_tool" "$trace" | sed -n 's/^stop_conditions=//p')
[ -n "$stops" ] || { echo "$trace is no readable trace"; exit 1; }

expected=$((1 + stops + 1))
echo "trace file: $writes writes for $stops stops (expected $expected); other system calls while it was open: $others"
[ "$stops" -ge 5 ] || { echo "expected the idle bus's stop and 4 frames' stops, found $stops"; exit 1; }
[ "$writes" -eq "$expected" ] || { echo "the trace was written $writes times, not once per stop plus header and closing"; exit 1; }
# A line call that made a system call would make 256 here; the sanitizers make a few of their own.
[ "$others" -lt 128 ] || { echo "$others other system calls while the trace was open:"; grep -v "^write($fd, " <<<"$window" | head -n 40; exit 1; }
