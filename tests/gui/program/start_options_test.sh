#!/usr/bin/env bash
# --help and --version are answered on standard output with exit status 0,
# before any window or port: nothing on standard error (where opening COM2
# would say what backs it), and the program ends at once. An answer that
# cannot be written (a full disk) is exit status 1.
#   without_display   DISPLAY, WAYLAND_DISPLAY and QT_QPA_PLATFORM unset
#   on_a_display      on an Xvfb of its own (exit 77 when Xvfb is not installed)
#   without_proc      no display, and /proc empty (a chroot, a container
#                     without it): the arguments are main's own, not /proc's
# usage: start_options_test.sh RELAYCARD VERSION WORK_DIR without_display|on_a_display|without_proc
# shellcheck disable=SC2154  # take_arguments sets the variables it names
set -euo pipefail
# shellcheck source-path=SCRIPTDIR source=../../support/xvfb_session.sh
source "$(dirname "$0")/../../support/xvfb_session.sh"
take_arguments program version work where -- "$@"
fresh_dir "$work"
if [ "$where" = on_a_display ]; then
  require_xvfb_and
  must_start_xvfb "$work"
  on_display=(DISPLAY="$DISPLAY")
else
  on_display=(-u DISPLAY)
fi
no_proc=()
if [ "$where" = without_proc ]; then
  # The sanitizers' runtime reads /proc itself, before main and at the end.
  if ldd "$program" | grep -q libasan; then
    echo "left out under the sanitizers: they cannot run without /proc"
    exit 0
  fi
  no_proc=(unshare -m bash -c 'mount -t tmpfs none /proc && exec "$@"' -)
fi

# usage: answer CASE ARGUMENTS EXPECTED_STATUS EXPECTED_FIRST
# One case: the arguments, the exit status and the first line of standard
# output; standard error is empty in each.
answer() {
  local name=$1 arguments=$2 expected_status=$3 expected_first=$4 status=0 first problem=
  begin_case "$where $name (relaycard $arguments)"
  show_on_failure "$work/$name.out" "standard output"
  show_on_failure "$work/$name.err" "standard error"
  # shellcheck disable=SC2086 # the arguments are split on purpose
  as_a_user "${on_display[@]}" COM2=sim -- "${no_proc[@]}" timeout 20 "$program" $arguments >"$work/$name.out" 2>"$work/$name.err" || status=$?
  first=$(head -n 1 "$work/$name.out")
  if [ "$status" -ne "$expected_status" ]; then
    problem="exit status $status, not $expected_status"
  elif [ "$first" != "$expected_first" ]; then
    problem="standard output begins \"$first\", not \"$expected_first\""
  elif [ -s "$work/$name.err" ]; then
    problem="standard error is not empty"
  elif [ "$name" != version ] && ! grep -qx '.*It takes no other arguments\.' "$work/$name.out"; then
    problem="the usage does not say that it takes no other arguments"
  fi
  if [ -n "$problem" ]; then
    fail_case "$problem"
  else
    echo "ok $where $name: relaycard $arguments, exit status $status, \"$first\""
  fi
}

usage_head='usage: relaycard [--help | --version]'
run_cases answer 4 \
  "help|--help|0|$usage_head" \
  "version|--version|0|relaycard $version" \
  "help_wins_over_more|--version --help extra|0|$usage_head"

begin_case "$where full_output"
status=0
as_a_user "${on_display[@]}" -- "${no_proc[@]}" timeout 20 "$program" --version >/dev/full 2>/dev/null || status=$?
if [ "$status" -ne 1 ]; then
  fail_case "relaycard --version >/dev/full, exit status $status, not 1"
else
  echo "ok $where full_output: relaycard --version >/dev/full, exit status 1"
fi
end_of_cases
