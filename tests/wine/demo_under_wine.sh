#!/usr/bin/env bash
# relaycard-demo.exe under Wine, COM2 a pty: Wine's own comm trace must show
# the idle pair and then one frame per send, step for step: the relay byte
# 0x05 and the counting values 0, 1, 2.
# usage: demo_under_wine.sh DEMO_EXE ARTIFACT_DIR
set -euo pipefail
source "$(dirname "$0")/wine_bench.sh"
demo=$1
artifacts=$2
require_wine
[ -f "$demo" ] || { echo "no $demo" >&2; exit 1; }
mkdir -p "$artifacts"

trap tidy_wine_bench EXIT
make_wine_prefix
hold_pty_as_com2

# A pty has no modem lines: the calls fail, and the program goes on quietly.
trace=$artifacts/demo-comm-trace.txt
WINEDEBUG=+comm,+file timeout 120 wine "$demo" >"$artifacts/demo-output.txt" 2>"$trace"
cat "$artifacts/demo-output.txt"
grep -q "port opened" "$artifacts/demo-output.txt"
# Its last word: the port it opened is closed again.
[ "$(tail -n 1 "$artifacts/demo-output.txt" | tr -d '\r')" = "COM2 closed" ]
python3 "$WINDOWS_TESTS_DIR/comm_trace.py" "$trace" 0x05 0 1 2
