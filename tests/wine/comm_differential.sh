#!/usr/bin/env bash
# Our serial functions against Windows' own, as Wine has them, on the same
# calls: comm_differential.cpp built twice, each build on a pty of its own
# that is held open as COM2. The two outputs must agree line by line, but for
# the known differences listed in compare_comm_runs.py, each with its reason.
# usage: comm_differential.sh OURS_PROGRAM WINDOWS_EXE ARTIFACT_DIR
# shellcheck disable=SC2154  # take_arguments sets the variables it names
set -euo pipefail
source "$(dirname "$0")/wine_bench.sh"
take_arguments ours theirs artifacts -- "$@"
start_wine_bench "$artifacts" "$ours" "$theirs"
# COM3 is a device that is not there, on both sides.
missing_device=$(mktemp -u "${TMPDIR:-/tmp}/relaycard-no-port.XXXXXX")
ln -sfn "$missing_device" "$WINEPREFIX/dosdevices/com3"

# Our build gets a pty of its own, as fresh as Wine's.
holding=0
start_both_ends_holder "$HOLD_PTY" "$artifacts/ours-pty.txt" || holding=$?
track_pid "$pty_holder_pid"
[ "$holding" -eq 0 ] || fail "no pty for our build"

COM2=$held_pty COM2_TRACE= COM3=$missing_device timeout 60 "$ours" >"$artifacts/comm-ours.txt" 2>"$artifacts/comm-ours-stderr.txt"
# Windows ends its lines with CR LF.
timeout 120 wine "$theirs" 2>"$artifacts/comm-wine-stderr.txt" | tr -d '\r' >"$artifacts/comm-wine.txt"
python3 "$WINDOWS_TESTS_DIR/compare_comm_runs.py" "$artifacts/comm-ours.txt" "$artifacts/comm-wine.txt"
