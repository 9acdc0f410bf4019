#!/bin/sh
# BusDelay counts from 60 down to 0: its loop test runs 61 times and its body
# 60, as gcov counts them in one call. Usage: bus_delay_count_test.sh PROGRAM OBJECT
set -eu
program=$1
object=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The counts go to a directory of our own, so no earlier run adds to them.
cp "${object%.o}.gcno" "$work/bus_master.cpp.gcno"
GCOV_PREFIX=$work GCOV_PREFIX_STRIP=99 "$program"
(cd "$work" && gcov --json-format --stdout bus_master.cpp.o) >"$work/counts.json"

python3 - "$work/counts.json" <<'PY'
import json, sys
lines = [line for f in json.load(open(sys.argv[1]))["files"] for line in f["lines"]
         if line.get("function_name") == "_Z8BusDelayv"]
counts = sorted({line["count"] for line in lines} - {1})
if counts != [60, 61]:
    sys.exit(f"BusDelay's loop ran {counts[0] if counts else 0} times in one call "
             f"(line counts {[(l['line_number'], l['count']) for l in lines]}); it must count 60 down to 0")
print("BusDelay: loop test 61 times, body 60 times")
PY
