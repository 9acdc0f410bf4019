# shellcheck shell=bash
# Sourced by the shell tests that run the real program under Xvfb: a display
# of its own, the program started on it, its windows looked up, its close
# asked for, and whatever was started killed when the test ends.
# The sourcing test sets -euo pipefail itself.

# shellcheck source-path=SCRIPTDIR source=test_script.sh
source "$(dirname "${BASH_SOURCE[0]}")/test_script.sh"
# shellcheck source-path=SCRIPTDIR source=program_start.sh
source "$(dirname "${BASH_SOURCE[0]}")/program_start.sh"

# Exits 77 (skipped) when Xvfb is not installed; 1 when one of the other
# tools the test needs is missing, as the test packages bring them all.
require_xvfb_and() {
  command -v Xvfb >/dev/null || { echo "Xvfb is not installed"; exit 77; }
  local tool
  for tool in "$@"; do
    command -v "$tool" >/dev/null || { echo "$tool is not installed"; exit 1; }
  done
}

session_pids=()
xvfb_pid=
program_pid=
session_runtime=

# When the test ends: its processes stopped, its session's runtime directory gone.
session_tidy_up() {
  stop_session_processes
  [ -z "$session_runtime" ] || rm -rf "$session_runtime" 2>/dev/null || true
}

# Kills what the test started and still runs: politely first, then for sure
# (a program that lost its display may no longer answer SIGTERM).
stop_session_processes() {
  local pid running=()
  for pid in "${session_pids[@]}"; do
    kill -0 "$pid" 2>/dev/null && { kill "$pid" 2>/dev/null || true; running+=("$pid"); }
  done
  [ "${#running[@]}" -gt 0 ] || return 0
  local alive
  for _ in $(seq 20); do
    alive=0
    for pid in "${running[@]}"; do kill -0 "$pid" 2>/dev/null && alive=1; done
    [ "$alive" -eq 1 ] || return 0
    sleep 0.1
  done
  for pid in "${running[@]}"; do kill -KILL "$pid" 2>/dev/null || true; done
}
trap session_tidy_up EXIT

# Kills PID when the test ends, if it still runs then.
track_pid() {
  session_pids+=("$1")
}

# usage: start_xvfb DIR [SCREEN] [resetting]
# Starts Xvfb in DIR (DIR/display, DIR/xvfb.log) and points DISPLAY at it;
# xvfb_pid holds it. SCREEN is WIDTHxHEIGHTxDEPTH, 1280x1024x24 unless given.
# Xvfb picks a free display number itself, so parallel runs do not clash. It
# never resets, unless asked to as plain Xvfb and xvfb-run do: by default an
# X server starts afresh when its last client leaves, and a client that
# connects meanwhile (a program starting just as a lookup with xdotool ends)
# is turned away. A display that never resets and does not answer once Xvfb
# named it (seen under load, likely a server of another test ending on the
# same number just then) is given up for a new one, up to three times. False
# when none comes up within 10 s each.
start_xvfb() {
  local dir=$1 screen=${2:-1280x1024x24} attempt noreset=-noreset
  [ "${3:-}" != resetting ] || noreset=
  for attempt in 1 2 3; do
    rm -f "$dir/display"
    # shellcheck disable=SC2086  # no word at all when it resets
    Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp $noreset 3>"$dir/display" 2>"$dir/xvfb.log" &
    xvfb_pid=$!
    track_pid "$xvfb_pid"
    for _ in $(seq 100); do
      [ -s "$dir/display" ] && break
      sleep 0.1
    done
    if [ -s "$dir/display" ]; then
      DISPLAY=":$(head -n 1 "$dir/display")"
      export DISPLAY
      # A resetting server is not asked: the asking client's leaving would
      # reset it, and the program, starting meanwhile, would be turned away.
      [ -n "$noreset" ] || return 0
      xdotool getdisplaygeometry >/dev/null 2>&1 && return 0
      echo "display $DISPLAY does not answer (attempt $attempt); another one" >>"$dir/xvfb.log"
    fi
    stop_xvfb
  done
  return 1
}

# usage: must_start_xvfb DIR [SCREEN]
# start_xvfb, or the test fails with Xvfb's own words.
must_start_xvfb() {
  start_xvfb "$@" || fail "Xvfb did not start: $(cat "$1/xvfb.log")"
}

# Ends this test's Xvfb and waits for it.
stop_xvfb() {
  [ -n "$xvfb_pid" ] || return 0
  kill "$xvfb_pid" 2>/dev/null || true
  wait "$xvfb_pid" 2>/dev/null || true
  xvfb_pid=
}

# Starts a D-Bus session bus of the test's own (its words in DIR/bus.log) and
# points DBUS_SESSION_BUS_ADDRESS at it; start it after Xvfb, so that what it
# starts on demand (the accessibility bus) finds the display. XDG_RUNTIME_DIR
# becomes a fresh directory in /tmp, so the sockets of what it starts are the
# test's own too, and their paths short enough for a socket wherever the
# build tree lies; it goes when the test ends. What the bus starts ends with
# it. False when it does not come up within 10 s.
start_session_bus() {
  local dir=$1
  session_runtime=$(mktemp -d /tmp/relaycard-session.XXXXXX)
  export XDG_RUNTIME_DIR=$session_runtime
  dbus-daemon --session --nofork --print-address=3 3>"$dir/bus-address" 2>"$dir/bus.log" &
  track_pid "$!"
  for _ in $(seq 100); do
    [ -s "$dir/bus-address" ] && break
    sleep 0.1
  done
  [ -s "$dir/bus-address" ] || return 1
  DBUS_SESSION_BUS_ADDRESS=$(head -n 1 "$dir/bus-address")
  export DBUS_SESSION_BUS_ADDRESS
}

# usage: start_program LOG [SETTING...] -- PROGRAM [ARG...]
# Starts the program on the display, as_a_user does, with both outputs in
# LOG. program_pid holds it.
start_program() {
  local log=$1
  shift
  as_a_user --exec "$@" >"$log" 2>&1 &
  program_pid=$!
  track_pid "$program_pid"
}

# The ids of the visible windows of that title, once there are at least COUNT
# of them; false after 20 s.
windows_named() {
  local title=$1 count=$2 found
  for _ in $(seq 200); do
    found=$(xdotool search --onlyvisible --name "$title" 2>/dev/null || true)
    [ "$(echo "$found" | grep -c .)" -ge "$count" ] && { echo "$found"; return 0; }
    sleep 0.1
  done
  return 1
}

# The id of the first visible window of that title; false after 20 s.
find_window() {
  local found
  found=$(windows_named "$1" 1) || return 1
  echo "$found" | head -n 1
}

# usage: overlap "X Y WIDTH HEIGHT" "X Y WIDTH HEIGHT"
# True when the two places (geometry's words) have a pixel in common.
overlap() {
  local ax ay aw ah bx by bw bh
  read -r ax ay aw ah <<<"$1"
  read -r bx by bw bh <<<"$2"
  [ $((ax + aw)) -gt "$bx" ] && [ "$ax" -lt $((bx + bw)) ] && [ $((ay + ah)) -gt "$by" ] && [ "$ay" -lt $((by + bh)) ]
}

# "X Y WIDTH HEIGHT" of a window.
geometry() {
  # shellcheck disable=SC2034  # all six are set by xdotool's output
  local X Y WIDTH HEIGHT SCREEN WINDOW
  eval "$(xdotool getwindowgeometry --shell "$1")"
  echo "$X $Y $WIDTH $HEIGHT"
}

# True once PID has ended, false when it still runs after TENTHS tenths of a second.
await_end() {
  local pid=$1 tenths=$2
  for _ in $(seq "$tenths"); do
    kill -0 "$pid" 2>/dev/null || return 0
    sleep 0.1
  done
  ! kill -0 "$pid" 2>/dev/null
}

# usage: await_exit [PID]
# Waits up to 20 s for PID (the program, unless given) to end: exit_status is
# then its exit status, or "running" when it still ran (it is killed then).
await_exit() {
  local pid=${1:-$program_pid}
  exit_status=0
  if await_end "$pid" 200; then
    wait "$pid" || exit_status=$?
  else
    exit_status=running
    kill -KILL "$pid" 2>/dev/null || true
  fi
  [ "$pid" != "$program_pid" ] || program_pid=
}

# usage: expect_exit STATUS AFTER [PID]
# await_exit, and the test fails unless PID (the program, unless given) ended
# with STATUS after AFTER (what was done to it: "SIGTERM").
expect_exit() {
  local expected=$1 after=$2
  await_exit "${3:-$program_pid}"
  [ "$exit_status" != running ] || fail "the program still runs 20 s after $after"
  [ "$exit_status" = "$expected" ] || fail "the program ended with exit status $exit_status after $after"
}

# usage: ask_to_close SEND_CLOSE_REQUEST WINDOW PID
# Asks the window to close as a close box does and waits up to 20 s for PID to
# end. Status 0: it ended; 1: it still runs; 2: the request could not be sent.
ask_to_close() {
  local close_request=$1 window=$2 pid=$3
  "$close_request" "$window" || return 2
  await_end "$pid" 200
}

# "WIDTH HEIGHT" of Form1's client area: its outer size in the form's layout
# less a usual frame, a 4-pixel border and a 19-pixel caption bar.
form_client_size() {
  awk -F'"' '/^TForm/ { split($3, place, /[ ,x]+/); print place[4] - 8, place[5] - 27; exit }' \
    "$(dirname "${BASH_SOURCE[0]}")/form1_layout.txt"
}

# "X Y" of the middle of Form1's control CAPTION in the window's client area,
# from the form's layout (form1_layout.txt beside this file), where a group
# box's controls stand within it. Empty when no control has that caption.
control_middle() {
  awk -v caption="$1" -F'"' '
    {
      depth = (match($0, /[^ ]/) - 1) / 2
      split($3, place, /[ ,x]+/)  # "", x, y, width, height
      left[depth] = (depth > 0 ? left[depth - 1] : 0) + (depth > 0 ? place[2] : 0)
      top[depth] = (depth > 0 ? top[depth - 1] : 0) + (depth > 0 ? place[3] : 0)
      if (depth > 0 && $2 == caption) {
        print left[depth] + int(place[4] / 2), top[depth] + int(place[5] / 2)
        exit
      }
    }' "$(dirname "${BASH_SOURCE[0]}")/form1_layout.txt"
}

# usage: click_control WINDOW CAPTION
# A user's click in the middle of Form1's control CAPTION. The program takes
# X events in order, so the clicks that follow need no pause between them.
click_control() {
  local middle
  middle=$(control_middle "$2")
  [ -n "$middle" ] || { echo "Form1 has no control \"$2\""; return 1; }
  # shellcheck disable=SC2086  # "X Y"
  xdotool mousemove --window "$1" $middle click 1
}

# usage: wait_for TENTHS COMMAND...
# True as soon as COMMAND succeeds, false when it has not after TENTHS tenths
# of a second: a wait for the event a test stands for, not a fixed sleep.
wait_for() {
  local tenths=$1
  shift
  for _ in $(seq "$tenths"); do
    "$@" && return 0
    sleep 0.1
  done
  "$@"
}
