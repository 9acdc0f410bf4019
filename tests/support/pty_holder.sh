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
  await_held_pty "$dir/pty"
}

# usage: start_both_ends_holder HOLD_PTY FILE
# Starts the pty holder with its slave held open too (--both-ends: no close
# of the program's hangs the pty up), its path in FILE; it stays until
# SIGTERM. Sets held_pty and pty_holder_pid as start_pty_holder does; false
# when no pty came within 5 s.
# shellcheck disable=SC2034  # pty_holder_pid and held_pty are for the caller
start_both_ends_holder() {
  local hold_pty=$1 file=$2
  rm -f "$file"
  "$hold_pty" --both-ends >"$file" &
  pty_holder_pid=$!
  await_held_pty "$file"
}

# Sets held_pty to the path the holder writes into FILE; false when no pty
# came within 5 s.
await_held_pty() {
  for _ in $(seq 100); do
    [ -s "$1" ] && break
    sleep 0.05
  done
  held_pty=$(head -n 1 "$1")
  [ -c "$held_pty" ]
}
