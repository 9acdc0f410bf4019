#!/usr/bin/env bash
# Our serial functions against Windows' own, as Wine has them, on the same
# calls: comm_differential.cpp built twice, each build on a pty of its own
# that is held open as COM2. The two outputs must agree line by line, but for
# the known differences listed in compare_comm_runs.py, each with its reason.
# usage: comm_differential.sh OURS_PROGRAM WINDOWS_EXE ARTIFACT_DIR
set -euo pipefail
source "$(dirname "$0")/wine_bench.sh"
ours=$1
theirs=$2
artifacts=$3
require_wine
for program in "$ours" "$theirs"; do
  [ -f "$program" ] || { echo "no $program" >&2; exit 1; }
done
mkdir -p "$artifacts"

ours_holder=
trap 'tidy_wine_bench; [ -z "$ours_holder" ] || kill "$ours_holder" 2>/dev/null || true' EXIT
make_wine_prefix
hold_pty_as_com2
# COM3 is a device that is not there, on both sides.
missing_device=$(mktemp -u "${TMPDIR:-/tmp}/relaycard-no-port.XXXXXX")
ln -sfn "$missing_device" "$WINEPREFIX/dosdevices/com3"

# Our build gets a pty of its own, as fresh as Wine's.
ours_pty_file=$artifacts/ours-pty.txt
rm -f "$ours_pty_file"
"$HOLD_PTY" --both-ends >"$ours_pty_file" &
ours_holder=$!
for _ in $(seq 50); do [ -s "$ours_pty_file" ] && break; sleep 0.1; done
ours_pty=$(head -n 1 "$ours_pty_file")
[ -c "$ours_pty" ] || { echo "no pty for our build" >&2; exit 1; }

COM2=$ours_pty COM2_TRACE= COM3=$missing_device timeout 60 "$ours" >"$artifacts/comm-ours.txt" 2>"$artifacts/comm-ours-stderr.txt"
# Windows ends its lines with CR LF.
timeout 120 wine "$theirs" 2>"$artifacts/comm-wine-stderr.txt" | tr -d '\r' >"$artifacts/comm-wine.txt"
python3 "$WINDOWS_TESTS_DIR/compare_comm_runs.py" "$artifacts/comm-ours.txt" "$artifacts/comm-wine.txt"
