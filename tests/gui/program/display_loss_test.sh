#!/usr/bin/env bash
# The real program under Xvfb, after a user ticked relays 1 and 3 and pressed
# send, loses its main window without a close request:
#   x_server_ends     the X server ends (log-out, a dropped ssh -X link), with
#                     a widget holding the focus: status 1, no crash;
#   window_destroyed  another X client destroys the window (xdotool windowclose):
#                     it counts as the window's close, status 0.
# In both, COM2 is closed as the close box closes it, standard error says
# what happened, and the line trace ends whole: sigrok-cli decodes the frame
# that was sent, with its stop.
# usage: display_loss_test.sh RELAYCARD WORK_DIR    (exit 77 when Xvfb is not installed)
set -euo pipefail
program=$1
work=$2

if ! command -v Xvfb >/dev/null; then
  echo "Xvfb is not installed"
  exit 77
fi
command -v xdotool >/dev/null || { echo "xdotool is not installed"; exit 1; }
suppressions="$(dirname "$0")/lsan.supp"

rm -rf "$work"
mkdir -p "$work"
xvfb_pid=
program_pid=
cleanup() {
  [ -n "$program_pid" ] && kill -KILL "$program_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
}
trap cleanup EXIT

failures=0
fail() {
  echo "FAIL $case: $1"
  echo "--- the program's output:"
  cat "$dir/program.log" 2>/dev/null || true
  failures=$((failures + 1))
}

# case  what is done to the window  exit status  words on standard error
cases=(
  "x_server_ends|kill_x_server|1|relaycard: the display went away - the window closes as its close box would"
  "window_destroyed|destroy_window|0|relaycard: the main window was destroyed by another X client - it closes as its close box would"
)

for entry in "${cases[@]}"; do
  IFS='|' read -r case action expected_status words <<<"$entry"
  dir="$work/$case"
  mkdir -p "$dir"

  # Xvfb picks a free display number itself, so parallel runs do not clash.
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$dir/display" 2>"$dir/xvfb.log" &
  xvfb_pid=$!
  for _ in $(seq 100); do
    [ -s "$dir/display" ] && break
    sleep 0.1
  done
  [ -s "$dir/display" ] || { fail "Xvfb did not start"; continue; }
  export DISPLAY=":$(head -n 1 "$dir/display")"

  env -u QT_QPA_PLATFORM -u WAYLAND_DISPLAY COM2=sim COM2_TRACE="$dir/trace.vcd" \
    LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}suppressions=$suppressions" \
    "$program" >"$dir/program.log" 2>&1 &
  program_pid=$!
  form=$(timeout 20 xdotool search --sync --onlyvisible --name '^Form1$' 2>/dev/null | head -n 1) || true
  if [ -z "$form" ]; then
    fail "no window named Form1 came up"
    kill "$xvfb_pid"; wait "$xvfb_pid" 2>/dev/null || true; xvfb_pid=
    continue
  fi
  # Relays 1 and 3, then the send button: the focus sits on a widget, and a frame is on the bus.
  for spot in "72 40" "72 88" "88 132"; do
    read -r x y <<<"$spot"
    xdotool mousemove --window "$form" "$x" "$y" click 1
    sleep 0.2
  done
  sleep 0.3

  case $action in
    kill_x_server) kill "$xvfb_pid" ;;
    destroy_window) xdotool windowclose "$form" ;;
  esac
  for _ in $(seq 200); do
    kill -0 "$program_pid" 2>/dev/null || break
    sleep 0.1
  done
  status=0
  if kill -0 "$program_pid" 2>/dev/null; then
    fail "the program still runs 20 s after its window went"
    status=running
  else
    wait "$program_pid" || status=$?
  fi
  program_pid=
  kill "$xvfb_pid" 2>/dev/null || true
  wait "$xvfb_pid" 2>/dev/null || true
  xvfb_pid=

  [ "$status" = running ] && continue
  [ "$status" = "$expected_status" ] || fail "exit status $status, expected $expected_status"
  grep -qF -- "$words" "$dir/program.log" || fail "standard error does not say: $words"

  # Idle stretches are squeezed, or seconds of them at 1 ns would take the decoder long.
  if command -v sigrok-cli >/dev/null; then
    decoded=$(sigrok-cli -I vcd:compress=100000 -i "$dir/trace.vcd" -P i2c:scl=RTS:sda=CTS \
      -A i2c=start:address-write:data-write:ack:nack:stop | sed -e 's/^i2c-1: //' | grep -v -x -E 'Write|Read' \
      | tr '\n' ',')
    [ "$decoded" = "Start,Address write: 38,ACK,Data write: 05,ACK,Stop," ] \
      || fail "the trace decodes as: $decoded; expected the frame 05 with its stop (the port closed)"
  fi
  echo "$case: exit status $status; $words; the trace decodes as: ${decoded:-(sigrok-cli missing)}"
done

[ "$failures" -eq 0 ] || exit 1
