# shellcheck shell=bash
# Sourced by the shell tests that give a program a pty as COM2.

# usage: start_pty_holder HOLD_PTY DIR
# Starts the pty holder (tests/support/hold_pty.cpp) with the FIFO
# DIR/pty-stdin as its standard input, which this shell keeps open on fd 4:
# the pty stays until `exec 4>&-` or the shell's end. Sets held_pty to the
# pty's path and pty_holder_pid to the holder; false when no pty came
# within 5 s.
# shellcheck disable=SC2034  # pty_holder_pid and held_pty are for the caller
start_pty_holder() {
  local hold_pty=$1 dir=$2
  rm -f "$dir/pty-stdin" "$dir/pty"
  mkfifo "$dir/pty-stdin"
  "$hold_pty" <"$dir/pty-stdin" >"$dir/pty" &
  pty_holder_pid=$!
  exec 4>"$dir/pty-stdin"
  for _ in $(seq 100); do
    [ -s "$dir/pty" ] && break
    sleep 0.05
  done
  held_pty=$(head -n 1 "$dir/pty")
  [ -c "$held_pty" ]
}
