#!/usr/bin/env bash
# What relaycardctl prints is read by the tools a script reads it with: the
# shell format by bash's own eval, the JSON format by Python's json module,
# on the simulated card.
# usage: output_formats_test.sh RELAYCARDCTL
# shellcheck disable=SC2154  # take_arguments sets the variables it names
set -euo pipefail
here=$(dirname "$0")
# shellcheck source-path=SCRIPTDIR source=../support/test_script.sh
source "$here/../support/test_script.sh"
take_arguments ctl -- "$@"
command -v python3 >/dev/null || { echo "python3 is not installed"; exit 77; }

# shellcheck disable=SC2034  # eval sets them
sent='' relay1='' relay2='' relay3='' outputs=''
eval "$(COM2=sim "$ctl" --format=shell set 1 3 2>/dev/null)"
[ "$sent $relay1 $relay2 $relay3 $outputs" = "0x05 on off on 0x05" ] ||
  fail "eval of --format=shell set 1 3 set \"$sent $relay1 $relay2 $relay3 $outputs\""
[ $((outputs)) -eq 5 ] || fail "outputs=$outputs is not a number the shell reads as 5"
echo "eval of --format=shell set 1 3: sent=$sent relay1=$relay1 relay2=$relay2 relay3=$relay3 outputs=$outputs"

# A pin held low: status 3, and the lines say what the card held.
count_status=0
count_json=$(COM2=sim:pins-low=0x02 "$ctl" --format=json count --from 3 --frames 2 2>/dev/null) || count_status=$?
[ "$count_status" -eq 3 ] || fail "count against a pin held low ended with $count_status, not 3"
python3 -c '
import json, sys
lines = sys.argv[1].splitlines()
frames = [json.loads(line) for line in lines]
want = [{"sent": 3, "relay1": True, "relay2": False, "relay3": False, "outputs": 1},
        {"sent": 4, "relay1": False, "relay2": False, "relay3": True, "outputs": 4}]
if frames != want:
    sys.exit(f"json.loads read {frames}, not {want}")
print("json.loads of --format=json count, one object a line:", frames)
' "$count_json" || fail "the JSON lines of count are not what the card held"
status_json=$(COM2=sim "$ctl" --format=json status 2>/dev/null)
python3 -c 'import json, sys; held = json.loads(sys.argv[1]); sys.exit(held != {"relay1": True, "relay2": True, "relay3": True, "outputs": 255})' \
  "$status_json" || fail "--format=json status printed $status_json"
echo "json.loads of --format=json status: $status_json"
