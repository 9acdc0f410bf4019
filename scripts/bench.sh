#!/usr/bin/env bash
# Builds the benchmarks into build-bench/ and prints the nine figures of
# docs/performance.md, one a line, each with its goal and whether it is met.
# Figures 5 and 6 need the window program and run it under Xvfb.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
scripts/install-packages.sh "${BUILD_PACKAGES[@]}" "${BENCH_PACKAGES[@]}"

cmake --preset bench >/dev/null
cmake --build --preset bench >/dev/null
bin=build-bench/bench
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

echo "relaycard benchmarks on $(nproc) cores of $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ *//'), kernel $(uname -r)"

# 1: interleaved rounds of our line call and the bare ioctl in one process;
# 3: Google Benchmark. Its own table goes to a file.
"$bin/line_and_frame_bench" --benchmark_out="$work/line_and_frame.json" --benchmark_out_format=json \
  >"$work/line_and_frame.txt"
grep '^figure 1 ' "$work/line_and_frame.txt"
"$bin/frames_across_ioctl"  # beside 1: the cost of a frame waiting across the system call

# 2: every system call the frames make, from strace; each frame sits between two getppid().
frames=20
strace -qq -o "$work/strace.txt" "$bin/frame_driver" pty "$frames" 2>/dev/null
awk -v frames="$frames" '
  /getppid\(\)/ { inside = !inside; next }
  inside { calls++; if ($0 ~ /TIOCMBIS|TIOCMBIC/) writes++; else if ($0 ~ /TIOCMGET/) reads++; else other++ }
  END {
    per = calls / frames
    met = (calls == 64 * frames && writes == 62 * frames && reads == 2 * frames && other == 0)
    printf "figure 2  %-58s %10.3f   goal %-10s %s   (%d TIOCMBIS/TIOCMBIC, %d TIOCMGET, %d other, per frame)\n",
      "system calls per relay frame on a pty", per, "== 64", met ? "met" : "MISSED",
      writes / frames, reads / frames, other / frames
  }' "$work/strace.txt"

grep '^figure 3 ' "$work/line_and_frame.txt"

# 4: instructions per frame under callgrind, on a port that did not open so
# that the line calls cost next to nothing; BusDelay is inlined into the
# bus conditions, so the frame as a whole is counted. 61 delays of 60 passes,
# each pass at least a load, a decrement stored back and a branch: 10,980.
frames=100
valgrind --tool=callgrind --callgrind-out-file="$work/callgrind.out" --toggle-collect='SendRelayFrame*' \
  "$bin/frame_driver" missing "$frames" >/dev/null 2>&1
total=$(callgrind_annotate "$work/callgrind.out" 2>/dev/null | awk '/PROGRAM TOTALS/ { gsub(",", "", $1); print $1 }')
awk -v total="$total" -v frames="$frames" 'BEGIN {
  per = total / frames; least = 61 * 60 * 3
  printf "figure 4  %-58s %10.0f   goal %-10s %s   (%.1f a delay pass, if all were delay)\n",
    "instructions per relay frame (callgrind)", per, ">= 10980", (per >= least ? "met" : "MISSED"), per / (61 * 60)
}'

# 8: relaycardctl set as a whole process against the demo, on the simulated card.
"$bin/ctl_run_bench" build-bench/relaycardctl build-bench/relaycard-demo

# 9: relaycard-mqtt on the simulated card, seen from a client of a Mosquitto
# broker of its own on a free localhost port.
mqtt_port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
# The broker sends at once (set_tcp_nodelay): the figure is the service's, not
# Nagle's; with Mosquitto's default each hop from the broker may wait 40 ms.
printf 'user %s\npersistence false\nset_tcp_nodelay true\nlistener %s 127.0.0.1\nallow_anonymous true\n' \
  "$(id -un)" "$mqtt_port" >"$work/mosquitto.conf"
mosquitto -c "$work/mosquitto.conf" 2>/dev/null &
mqtt_broker=$!
sleep 0.5
COM2=sim build-bench/relaycard-mqtt --config /dev/null --host 127.0.0.1 --port "$mqtt_port" --name bench 2>"$work/mqtt.log" &
mqtt_service=$!
sleep 1
"$bin/mqtt_round_trip" 127.0.0.1 "$mqtt_port" bench "$mqtt_service" ||
  echo "figure 9  relaycard-mqtt round trip: not measured - $(tail -n 1 "$work/mqtt.log")"
kill "$mqtt_service" 2>/dev/null || true
wait "$mqtt_service" 2>/dev/null || true
kill "$mqtt_broker" 2>/dev/null || true
wait "$mqtt_broker" 2>/dev/null || true

# 5 and 6: the window program under Xvfb.
if [ ! -x build-bench/relaycard ]; then
  echo "figure 5  start-up and peak memory against a minimal Qt program: not measured - build-bench/relaycard is not built"
  echo "figure 6  timer fidelity over 20 ticks: not measured - build-bench/relaycard is not built"
  exit 0
fi
xvfb-run -a -s '-screen 0 1280x1024x24' "$bin/window_start_bench" build-bench/relaycard "$bin/minimal_window"
xvfb-run -a -s '-screen 0 1280x1024x24' bench/timer_fidelity.sh build-bench/relaycard "$bin/timer_fidelity" "$work"
"$bin/frame_strip_bench" | sed -n '/^figure 7 /,$p'  # 7: drawing the card panel's strip, on Qt's offscreen platform
