#!/usr/bin/env bash
# --list and the probe's Device line on Linux itself, on a device tree made
# for the test (device_trees/serial_ports.umockdev, in umockdev's format) that
# libudev reads under umockdev-run: the 8250's placeholders with no UART and
# the ttys with no driver above them are left out, the on-board port and the
# USB bridges are named with their drivers and ids, past the serial core's
# own devices. Each port of the tree, given as COM2, opens (a pty behind
# umockdev's node) and gets the same words on its Device line.
# usage: device_tree_test.sh PROBE KERNEL_IOCTLS_LIBRARY WORK_DIR
set -euo pipefail
# shellcheck source-path=SCRIPTDIR source=../support/test_script.sh
source "$(dirname "$0")/../support/test_script.sh"
take_arguments probe kernel_ioctls work -- "$@"
tree=$(dirname "$0")/device_trees/serial_ports.umockdev
fresh_dir "$work"

if ! command -v umockdev-run >/dev/null; then
  echo "umockdev-run is not installed (Debian's umockdev)"
  exit 77
fi
# The preloads come before AddressSanitizer's runtime under the sanitizer build: that is fine.
export ASAN_OPTIONS="${ASAN_OPTIONS:-}:verify_asan_link_order=0"
unset COM2_TRACE

# What a user of this machine reads: the drivers' own names, the USB ids,
# product and maker as the device gives them.
expected="/dev/ttyACM0: USB serial bridge, driver cdc_acm (2e8a:000a \"Board CDC\" by \"Raspberry Pi\")
/dev/ttyS0: on-board serial port, driver serial (8250)
/dev/ttyUSB0: USB serial bridge, driver ch341-uart (1a86:7523 \"USB Serial\")
/dev/ttyUSB1: USB serial bridge, driver pl2303 (067b:2303 \"USB-Serial Controller\" by \"Prolific Technology Inc.\")
/dev/ttyUSB2: USB serial bridge, driver cp210x (10c4:ea60 \"CP2102 USB to UART Bridge Controller\" by \"Silicon Labs\")
/dev/ttyUSB3: USB serial bridge, driver ftdi_sio (0403:6001 \"FT232R USB UART\" by \"FTDI\")"

begin_case list
show_on_failure "$work/list.txt" "relaycard-probe --list said"
show_on_failure "$work/list.err" "and on standard error"
COM2=sim umockdev-run --device "$tree" -- "$probe" --list >"$work/list.txt" 2>"$work/list.err" ||
  fail "relaycard-probe --list ended with status $?"
listed=$(LC_ALL=C sort "$work/list.txt")
[ "$listed" = "$expected" ] || fail "--list named other ports than the tree's real ones; wanted:
$expected"

# usage: device_line PORT_AND_WORDS, e.g. "/dev/ttyS0: on-board serial port, ..."
device_line() {
  local port=${1%%: *} words=${1#*: }
  begin_case "Device line of $port"
  local out="$work/probe-${port##*/}"
  show_on_failure "$out.txt" "relaycard-probe said"
  show_on_failure "$out.err" "and on standard error"
  local status=0
  COM2=$port umockdev-run --device "$tree" -- \
    sh -c 'LD_PRELOAD="$0${LD_PRELOAD:+:$LD_PRELOAD}" exec "$1"' "$kernel_ioctls" "$probe" \
    >"$out.txt" 2>"$out.err" || status=$?
  # A pty has no modem lines: the checks stop there, with status 2.
  [ "$status" -eq 2 ] || fail_case "status $status, not 2"
  grep -qxF "Device: COM2 ($port): $words." "$out.txt" || fail_case "no line \"Device: COM2 ($port): $words.\""
}
while IFS= read -r line; do device_line "$line"; done <<<"$expected"
end_of_cases
