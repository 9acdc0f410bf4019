#!/usr/bin/env bash
# relaycard-demo.exe under Wine, COM2 a pty: Wine's own comm trace must show
# the idle pair and then one frame per send, step for step: the relay byte
# 0x05 and the counting values 0, 1, 2.
# usage: demo_under_wine.sh DEMO_EXE ARTIFACT_DIR
# shellcheck disable=SC2154  # take_arguments sets the variables it names
set -euo pipefail
source "$(dirname "$0")/wine_bench.sh"
take_arguments demo artifacts -- "$@"
start_wine_bench "$artifacts" "$demo"

# A pty has no modem lines: the calls fail, and the program goes on quietly.
trace=$artifacts/demo-comm-trace.txt
WINEDEBUG=+comm,+file timeout 120 wine "$demo" >"$artifacts/demo-output.txt" 2>"$trace"
cat "$artifacts/demo-output.txt"
grep -q "port opened" "$artifacts/demo-output.txt"
# Its last word: the port it opened is closed again.
[ "$(tail -n 1 "$artifacts/demo-output.txt" | tr -d '\r')" = "COM2 closed" ]
python3 "$WINDOWS_TESTS_DIR/comm_trace.py" "$trace" 0x05 0 1 2
