#!/usr/bin/env bash
# relaycard-demo.exe under Wine, COM2 a pty: how the port is opened and
# configured, as Wine itself saw it: CreateFileW's access, sharing, creation
# and attributes, the DCB that SetCommState gets and the time-outs that reach
# the port (port_config_trace.py). The wineserver is started afresh with
# +server, as only its trace shows the time-outs' values.
# usage: port_config_under_wine.sh DEMO_EXE ARTIFACT_DIR
# shellcheck disable=SC2154  # take_arguments sets the variables it names
set -euo pipefail
source "$(dirname "$0")/wine_bench.sh"
take_arguments demo artifacts -- "$@"
start_wine_bench "$artifacts" "$demo"
# This prefix's own server, the one wineboot left running.
wineserver -k
wineserver -w

trace=$artifacts/port-config-trace.txt
WINEDEBUG=+comm,+file,+server timeout 120 wine "$demo" >"$artifacts/port-config-output.txt" 2>"$trace"
python3 "$WINDOWS_TESTS_DIR/port_config_trace.py" "$trace"
