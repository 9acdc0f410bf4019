#!/usr/bin/env bash
# As root, in a UTS namespace of its own (so this machine's name is never at
# stake): COM2_TRACE=/proc/sys/kernel/hostname is refused with words, and the
# name stays as it was; the demo runs on without a trace, status 0.
# usage: kernel_table_test.sh DEMO_PROGRAM WORK_DIR
# Exit 77 when not root or when unshare cannot make the namespace.
set -euo pipefail
demo=$1
work=$2
mkdir -p "$work"

[ "$(id -u)" -eq 0 ] || { echo "not root: /proc/sys/kernel/hostname cannot be opened for writing"; exit 77; }
unshare -u true 2>/dev/null || { echo "unshare -u cannot make a UTS namespace here"; exit 77; }

# shellcheck disable=SC2016  # expanded by the inner shell
unshare -u env DEMO="$demo" OUT="$work" sh -c '
  hostname relaycard-test-host
  status=0
  COM2=sim COM2_TRACE=/proc/sys/kernel/hostname "$DEMO" >"$OUT/demo.out" 2>"$OUT/demo.err" || status=$?
  echo "$status" >"$OUT/status"
  hostname >"$OUT/hostname"
'
echo "exit status $(cat "$work/status"), hostname afterwards: $(cat "$work/hostname")"
cat "$work/demo.err"
[ "$(cat "$work/hostname")" = relaycard-test-host ] || { echo "the trace set the hostname"; exit 1; }
[ "$(cat "$work/status")" -eq 0 ] || { echo "the demo ended with status $(cat "$work/status")"; exit 1; }
grep -qF "COM2_TRACE (/proc/sys/kernel/hostname): on the kernel's proc file system, which the trace does not write into - no line trace" \
  "$work/demo.err" || { echo "the refusal was not said"; exit 1; }
