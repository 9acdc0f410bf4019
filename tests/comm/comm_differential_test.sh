#!/usr/bin/env bash
# The differential program on our own serial functions, COM2 a pty held
# open and COM3 a device that is not there: what it prints, last errors and
# all, must be line for line as in comm_differential_expected.txt.
# (run_wine_tests.sh compares the same program with Windows' own under Wine.)
# usage: comm_differential_test.sh PROGRAM EXPECTED OUT_DIR HOLD_PTY
# shellcheck disable=SC2154  # take_arguments sets the variables it names
set -euo pipefail
# shellcheck source-path=SCRIPTDIR source=../support/test_script.sh
source "$(dirname "$0")/../support/test_script.sh"
# shellcheck source-path=SCRIPTDIR source=../support/pty_holder.sh
source "$(dirname "$0")/../support/pty_holder.sh"
take_arguments program expected out hold_pty -- "$@"
mkdir -p "$out"

trap 'kill "${pty_holder_pid:-}" 2>/dev/null || true' EXIT
start_both_ends_holder "$hold_pty" "$out/pty.txt" || fail "no pty to stand in for COM2"

COM2=$held_pty COM2_TRACE= COM3=$out/no-port timeout 60 "$program" >"$out/comm-ours.txt" 2>"$out/comm-ours-stderr.txt"
diff -u "$expected" "$out/comm-ours.txt"
echo "$(wc -l <"$out/comm-ours.txt") rows as expected"
