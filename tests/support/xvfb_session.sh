# shellcheck shell=bash
# Sourced by the shell tests that run the real program under Xvfb: a display
# of its own, the program started on it, its windows looked up, its close
# asked for, and whatever was started killed when the test ends.
# The sourcing test sets -euo pipefail itself.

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

# Kills what the test started and still runs: politely first, then for sure
# (a program that lost its display may no longer answer SIGTERM).
session_tidy_up() {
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

# Starts Xvfb in DIR (DIR/display, DIR/xvfb.log) and points DISPLAY at it;
# xvfb_pid holds it. Xvfb picks a free display number itself, so parallel
# runs do not clash. A display that does not answer once Xvfb named it (seen
# under load, likely a server of another test ending on the same number just
# then) is given up for a new one, up to three times. False when none comes
# up within 10 s each.
start_xvfb() {
  local dir=$1 attempt
  for attempt in 1 2 3; do
    rm -f "$dir/display"
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$dir/display" 2>"$dir/xvfb.log" &
    xvfb_pid=$!
    track_pid "$xvfb_pid"
    for _ in $(seq 100); do
      [ -s "$dir/display" ] && break
      sleep 0.1
    done
    if [ -s "$dir/display" ]; then
      DISPLAY=":$(head -n 1 "$dir/display")"
      export DISPLAY
      xdotool getdisplaygeometry >/dev/null 2>&1 && return 0
      echo "display $DISPLAY does not answer (attempt $attempt); another one" >>"$dir/xvfb.log"
    fi
    stop_xvfb
  done
  return 1
}

# Ends this test's Xvfb and waits for it.
stop_xvfb() {
  [ -n "$xvfb_pid" ] || return 0
  kill "$xvfb_pid" 2>/dev/null || true
  wait "$xvfb_pid" 2>/dev/null || true
  xvfb_pid=
}

# usage: start_program LOG [SETTING...] -- PROGRAM [ARG...]
# Starts the program on the display, as a user starts it, with both outputs in
# LOG; the SETTINGs go to env (NAME=VALUE, or -u NAME first). program_pid
# holds it. Built with the sanitizers, the program is held to LeakSanitizer
# too, less what libdbus keeps (lsan.supp).
start_program() {
  local log=$1 settings=()
  shift
  while [ "$1" != "--" ]; do
    settings+=("$1")
    shift
  done
  shift
  local suppressions
  suppressions="$(dirname "${BASH_SOURCE[0]}")/../gui/program/lsan.supp"
  env -u QT_QPA_PLATFORM -u WAYLAND_DISPLAY "${settings[@]}" \
    LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}suppressions=$suppressions" \
    "$@" >"$log" 2>&1 &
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

# usage: ask_to_close SEND_CLOSE_REQUEST WINDOW PID
# Asks the window to close as a close box does and waits up to 20 s for PID to
# end. Status 0: it ended; 1: it still runs; 2: the request could not be sent.
ask_to_close() {
  local close_request=$1 window=$2 pid=$3
  "$close_request" "$window" || return 2
  await_end "$pid" 200
}
