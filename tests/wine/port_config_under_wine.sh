#!/usr/bin/env bash
# relaycard-demo.exe under Wine, COM2 a pty: how the port is opened and
# configured, as Wine itself saw it: CreateFileW's access, sharing, creation
# and attributes, the DCB that SetCommState gets and the time-outs that reach
# the port (port_config_trace.py). The wineserver is started afresh with
# +server, as only its trace shows the time-outs' values.
# usage: port_config_under_wine.sh DEMO_EXE ARTIFACT_DIR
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
# This prefix's own server, the one wineboot left running.
wineserver -k
wineserver -w

trace=$artifacts/port-config-trace.txt
WINEDEBUG=+comm,+file,+server timeout 120 wine "$demo" >"$artifacts/port-config-output.txt" 2>"$trace"
python3 "$WINDOWS_TESTS_DIR/port_config_trace.py" "$trace"
