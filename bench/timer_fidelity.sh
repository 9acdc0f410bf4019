#!/usr/bin/env bash
# Figure 6: starts the program on the display with a line trace, presses
# "Timer ON", lets it count for 21 ticks and a little more, closes it and
# reads the frame times from the trace.
#   timer_fidelity.sh PROGRAM TIMER_FIDELITY WORKDIR
set -euo pipefail
program=$1 analyse=$2 work=$3
trace="$work/timer.vcd"

COM2=sim:empty COM2_TRACE="$trace" "$program" 2>/dev/null &
pid=$!
window=$(timeout 30 xdotool search --sync --onlyvisible --name '^Form1$' | head -n 1)
sleep 0.5
# "Timer ON": 8, 152, 161 x 25 in the window.
xdotool mousemove --window "$window" 88 164 click 1
sleep 11.5
kill -TERM "$pid"
wait "$pid" || true
"$analyse" "$trace"
