#!/usr/bin/env bash
# --help and --version are answered on standard output with exit status 0,
# before any window or port: nothing on standard error (where opening COM2
# would say what backs it), and the program ends at once. An answer that
# cannot be written (a full disk) is exit status 1.
#   without_display   DISPLAY, WAYLAND_DISPLAY and QT_QPA_PLATFORM unset
#   on_a_display      on an Xvfb of its own (exit 77 when Xvfb is not installed)
# usage: start_options_test.sh RELAYCARD VERSION WORK_DIR without_display|on_a_display
set -euo pipefail
program=$1
version=$2
work=$3
where=$4

rm -rf "$work"
mkdir -p "$work"
if [ "$where" = on_a_display ]; then
  # shellcheck source-path=SCRIPTDIR source=../../support/xvfb_session.sh
  source "$(dirname "$0")/../../support/xvfb_session.sh"
  require_xvfb_and
  start_xvfb "$work" || { echo "Xvfb did not come up"; cat "$work/xvfb.log"; exit 1; }
  on_display=(DISPLAY="$DISPLAY")
else
  on_display=(-u DISPLAY)
fi

usage_head='usage: relaycard [--help | --version]'
failures=0
# case  arguments  exit status  first line of standard output  (standard error is empty in each)
cases=(
  "help|--help|0|$usage_head"
  "version|--version|0|relaycard $version"
  "help_wins_over_more|--version --help extra|0|$usage_head"
)
for entry in "${cases[@]}"; do
  IFS='|' read -r case arguments expected_status expected_first <<<"$entry"
  status=0
  # shellcheck disable=SC2086 # the arguments are split on purpose
  env -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "${on_display[@]}" COM2=sim timeout 20 "$program" $arguments \
    >"$work/$case.out" 2>"$work/$case.err" || status=$?
  first=$(head -n 1 "$work/$case.out")
  problem=
  if [ "$status" -ne "$expected_status" ]; then
    problem="exit status $status, not $expected_status"
  elif [ "$first" != "$expected_first" ]; then
    problem="standard output begins \"$first\", not \"$expected_first\""
  elif [ -s "$work/$case.err" ]; then
    problem="standard error is not empty"
  elif [ "$case" != version ] && ! grep -qx '.*It takes no other arguments\.' "$work/$case.out"; then
    problem="the usage does not say that it takes no other arguments"
  fi
  if [ -n "$problem" ]; then
    echo "FAIL $where $case (relaycard $arguments): $problem"
    echo "--- standard output:"; cat "$work/$case.out"
    echo "--- standard error:"; cat "$work/$case.err"
    failures=$((failures + 1))
  else
    echo "ok $where $case: relaycard $arguments, exit status $status, \"$first\""
  fi
done

status=0
env -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "${on_display[@]}" timeout 20 "$program" --version >/dev/full 2>/dev/null ||
  status=$?
if [ "$status" -ne 1 ]; then
  echo "FAIL $where full_output: relaycard --version >/dev/full, exit status $status, not 1"
  failures=$((failures + 1))
else
  echo "ok $where full_output: relaycard --version >/dev/full, exit status 1"
fi
[ "$failures" -eq 0 ]
