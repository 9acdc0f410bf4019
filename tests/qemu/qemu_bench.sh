#!/usr/bin/env bash
# The programs on the Linux kernel's real serial drivers. Debian's kernel
# boots under QEMU with the headless programs in its initramfs, once for each
# of two ports QEMU emulates:
#   - a 16550 UART (-device isa-serial), the guest's /dev/ttyS1, driver 8250;
#   - an FTDI USB serial chip (-device usb-serial on xHCI), the guest's
#     /dev/ttyUSB0, driver ftdi_sio.
# QEMU passes each port's modem lines to a host pty (-chardev serial, with
# TIOCMSET and TIOCMGET); the modem-line stand-in, loaded into QEMU, serves
# them from its own simulated adapter and card. In the guest
# relaycard-probe --list must name the port with its driver (for the FTDI chip
# its USB ID 0403:6001 too) and none of the 8250 driver's placeholders that
# sysfs shows without a UART; relaycard-probe must name the port the same way
# on its Device line and exit 0 with its five checks; and relaycard-demo must
# send its four frames with COM2_TRACE. On the host:
#   - the card latched 0x05, 0x00, 0x01, 0x02 in that order (the probe sends
#     address-only frames, no data);
#   - sigrok-cli reads the card's bus as those four frames, each acknowledged
#     (after the probe's address-only frames), and the demo's own trace,
#     copied out of the guest, with sda=DTR as the same four bytes;
#   - every DTR and RTS move in the guest's trace reached the card, in order;
#   - then relaycardctl's separate runs (set, on, off, byte, status, pulse)
#     on the one card, each exit 0 with what the card read back, the card's
#     log and sigrok-cli's reading of its bus (read frames from the card's
#     side) showing their frames in order; strace in the guest counts the
#     line calls of `set 1 3`: the write frame's 64 and the read frame's 62
#     after the read-back check, and no data byte read or written on the port.
# The console carries the guest's words, the trace (base64) and the kernel's
# log between marker lines.
# usage: qemu_bench.sh PROBE DEMO RELAYCARDCTL MODEM_LINES_LIB HOLD_PTY WORK_DIR
# WORK_DIR/kernel keeps the unpacked kernel between runs.
# shellcheck disable=SC2154  # take_arguments sets the variables it names
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source-path=SCRIPTDIR source=../support/test_script.sh
source "$here/../support/test_script.sh"
take_arguments probe demo ctl modem_lines hold_pty work -- "$@"
boot_seconds=${RELAYCARD_QEMU_SECONDS:-300}

for file in "$probe" "$demo" "$ctl" "$modem_lines" "$hold_pty"; do
  [ -f "$file" ] || fail "$file is not there: build the tests first (cmake --preset default -DRELAYCARD_TESTS=ON)"
done
# LD_PRELOAD takes the stand-in by its full path, whatever QEMU's directory.
modem_lines=$(realpath "$modem_lines")
for tool in qemu-system-x86_64 sigrok-cli strace apt-get dpkg ldd gzip; do
  command -v "$tool" >/dev/null || fail "$tool is not installed (scripts/packages.sh: QEMU_TEST_PACKAGES)"
done

mkdir -p "$work"
release=$("$here/guest_kernel.sh" "$work/kernel") || fail "no guest kernel: Debian's kernel image did not download or unpack"
kernel=$work/kernel/boot/vmlinuz-$release
"$here/make_initramfs.sh" "$work/kernel" "$release" "$work/initramfs.gz" "$probe" "$demo" "$ctl" "$(command -v strace)" ||
  fail "the guest's initramfs could not be made"

# KVM only where it boots a stock kernel: a nested kind (kvm_pvm) does not.
accel=(-accel tcg)
if [ -w /dev/kvm ] && [ ! -d /sys/module/kvm_pvm ]; then
  accel=(-accel kvm -cpu host)
fi
echo "guest: Debian's kernel $release under QEMU (${accel[*]})"

holder_pid=
qemu_pid=
cleanup() {
  [ -z "$qemu_pid" ] || kill "$qemu_pid" 2>/dev/null || true
  [ -z "$holder_pid" ] || kill "$holder_pid" 2>/dev/null || true
}
trap cleanup EXIT

# The console between "==== relaycard-guest: NAME" and the next marker.
section() {
  sed -n "/^==== relaycard-guest: $2\$/,/^==== relaycard-guest: /p" "$1" | sed '1d;$d'
}

# sigrok-cli's I2C decoder, one frame a line: i2c_frames.
# shellcheck source-path=SCRIPTDIR source=../support/trace_reading.sh
source "$here/../support/trace_reading.sh"
# shellcheck source-path=SCRIPTDIR source=../support/pty_holder.sh
source "$here/../support/pty_holder.sh"

demo_frames_acknowledged="Start, Address write: 38, ACK, Data write: 05, ACK, Stop
Start, Address write: 38, ACK, Data write: 00, ACK, Stop
Start, Address write: 38, ACK, Data write: 01, ACK, Stop
Start, Address write: 38, ACK, Data write: 02, ACK, Stop"

# One boot with the port at RUN: the stand-in's files and the console
# (console.txt, screen codes taken out) land there. $1: RUN, $2: the guest's
# device, $3: seconds allowed, the rest: QEMU's options for the port on the
# chardev "card". Returns 0 when QEMU ended by itself with status 0, 1 when it
# ended otherwise, 2 when it was stopped at the time limit.
boot_guest() {
  local run=$1 device=$2 seconds=$3
  shift 3
  rm -rf "$run"
  mkdir -p "$run"

  start_pty_holder "$hold_pty" "$run" || fail "no pseudo-terminal for QEMU's port"
  holder_pid=$pty_holder_pid
  local pty=$held_pty

  local outcome=0
  env LD_PRELOAD="$modem_lines" MODEM_LINES_PTY="$pty" MODEM_LINES_REPORT="$run/card.txt" \
    MODEM_LINES_BUS_TRACE="$run/bus.vcd" MODEM_LINES_LINE_LOG="$run/lines.txt" \
    qemu-system-x86_64 -nodefaults -nographic -no-reboot "${accel[@]}" -m 256M \
    -kernel "$kernel" -initrd "$work/initramfs.gz" \
    -append "console=ttyS0 quiet loglevel=3 panic=-1 relaycard.port=$device" \
    -serial mon:stdio -chardev serial,id=card,path="$pty" "$@" \
    </dev/null >"$run/console.raw" 2>"$run/qemu.err" &
  qemu_pid=$!
  local waited=0
  while kill -0 "$qemu_pid" 2>/dev/null && [ "$waited" -lt $((seconds * 10)) ]; do
    sleep 0.1
    waited=$((waited + 1))
  done
  if kill -0 "$qemu_pid" 2>/dev/null; then
    kill "$qemu_pid" 2>/dev/null || true
    outcome=2
  fi
  local status=0
  wait "$qemu_pid" 2>/dev/null || status=$?
  qemu_pid=
  [ "$outcome" -eq 2 ] || [ "$status" -eq 0 ] || outcome=1
  exec 4>&-
  wait "$holder_pid" 2>/dev/null || true
  holder_pid=
  tr -d '\r' <"$run/console.raw" | sed -e 's/\x1b\[[0-9;?]*[A-Za-z]//g; s/\x1bc//g' >"$run/console.txt"
  return "$outcome"
}

# The lines of standard input that start with $1, taken as it stands.
starting_with() {
  awk -v start="$1" 'index($0, start) == 1'
}

# What relaycard-probe --list and the probe's Device line said of the port:
# $1: the run, $2: the name for the words, $3: the guest's device, $4: the
# start of the port's identity as udev's view of it should read.
check_identity() {
  local run=$1 name=$2 device=$3 identity=$4
  local list_status placeholder placeholders
  list_status=$(sed -n 's/^==== relaycard-guest: list exit //p' "$run/console.txt")
  section "$run/console.txt" "list exit [0-9]*" >"$run/list.txt"
  [ "$list_status" = 0 ] || fail "$name: relaycard-probe --list ended with exit status $list_status; it said:
$(cat "$run/list.txt")"
  [ "$(starting_with "$device: $identity" <"$run/list.txt" | wc -l)" -eq 1 ] ||
    fail "$name: relaycard-probe --list did not name $device as \"$identity\"; it said:
$(cat "$run/list.txt")"
  placeholders=$(section "$run/console.txt" "8250 placeholders")
  [ -n "$placeholders" ] || fail "$name: the guest's sysfs shows no 8250 port without a UART, so the list's leaving them out is not tested"
  for placeholder in $placeholders; do
    ! grep -q "^$placeholder:" "$run/list.txt" ||
      fail "$name: relaycard-probe --list named $placeholder, an 8250 port with no UART behind it; it said:
$(cat "$run/list.txt")"
  done
  echo "$name: relaycard-probe --list exit 0, $(wc -l <"$run/list.txt") ports, among them $(starting_with "$device: " <"$run/list.txt"); left out: ${placeholders//$'\n'/ }"
  [ -n "$(starting_with "Device: COM2 ($device): $identity" <"$run/probe.txt")" ] ||
    fail "$name: relaycard-probe's Device line did not name $device as \"$identity\"; it said:
$(cat "$run/probe.txt")"
  echo "$name: relaycard-probe: $(grep '^Device:' "$run/probe.txt")"
}

# relaycardctl's runs, one after the other on the card the demo left at
# 0x02: what each said, the card's log and its bus after the demo's frames,
# and the strace of the first. $1: the run, $2: the name for the words, $3:
# the guest's device.
ctl_runs_said="relaycardctl --format=shell set 1 3 -> exit 0: sent=0x05 relay1=on relay2=off relay3=on outputs=0x05;
relaycardctl --format=shell on 2 -> exit 0: sent=0x07 relay1=on relay2=on relay3=on outputs=0x07;
relaycardctl --format=shell off 1 -> exit 0: sent=0x06 relay1=off relay2=on relay3=on outputs=0x06;
relaycardctl --format=shell byte 0x5A -> exit 0: sent=0x5A relay1=off relay2=on relay3=off outputs=0x5A;
relaycardctl --format=shell status -> exit 0: relay1=off relay2=on relay3=off outputs=0x5A;
relaycardctl --format=shell pulse 1 200ms -> exit 0: sent=0x5B relay1=on relay2=on relay3=off outputs=0x5B;sent=0x5A relay1=off relay2=on relay3=off outputs=0x5A;"
# W xx: a write frame of xx, R xx: a read frame the card answered with xx, each acknowledged.
ctl_frames="W 05 R 05 R 05 W 07 R 07 R 07 W 06 R 06 W 5A R 5A R 5A R 5A W 5B R 5B W 5A R 5A"
check_ctl_runs() {
  local run=$1 name=$2 device=$3
  section "$run/console.txt" "ctl runs" >"$run/ctl.txt"
  [ "$(cat "$run/ctl.txt")" = "$ctl_runs_said" ] ||
    fail "$name: relaycardctl's runs said:
$(cat "$run/ctl.txt")
$(section "$run/console.txt" "ctl errors")
expected:
$ctl_runs_said"
  echo "$name: relaycardctl set, on, off, byte, status and pulse, one run each: exit 0, each read back as sent"
  local card
  card=$(sed -e 's/^frame: latched 0x/W /; s/^frame: read 0x/R /' "$run/card.ctl.txt" | tr '\n' ' ')
  [ "$card" = "$ctl_frames " ] ||
    fail "$name: the card's log after the demo's frames holds \"$card\", not \"$ctl_frames\""
  local bus
  bus=$(sed -E -e 's/^Start, Address write: 38, ACK, Data write: (..), ACK, Stop$/W \1/' \
    -e 's/^Start, Address read: 38, ACK, Data read: (..), NACK, Stop$/R \1/' "$run/bus.ctl.txt" | tr '\n' ' ')
  [ "$bus" = "$ctl_frames " ] ||
    fail "$name: sigrok-cli read the card's bus after the demo's frames as \"$bus\", not \"$ctl_frames\""
  echo "$name: the card's log and sigrok-cli on its bus: $ctl_frames"

  # From the port's open to its close: the line calls after the read-back
  # check, which ends with SCL high (TIOCMBIS RTS) after its CTS reads, and
  # any other call on the port among them.
  section "$run/console.txt" "ctl strace" >"$run/ctl-set.strace"
  grep -q "^openat(AT_FDCWD, \"$device\", " "$run/ctl-set.strace" ||
    fail "$name: strace saw no open of $device in relaycardctl set 1 3; see $run/ctl-set.strace"
  awk -v device="$device" -v name="$name" '
    index($0, "openat(AT_FDCWD, \"" device "\", ") == 1 { fd = $NF; next }
    fd == "" { next }
    $0 ~ "^close\\(" fd "\\)" { fd = ""; next }
    $0 ~ "^(read|write)\\(" fd "," { data++ }
    $0 ~ "^[a-z0-9_]+\\(" fd "," && $0 !~ "TIOCM(BIS|BIC|GET)" { otherAfter[count]++ }
    $0 ~ "^ioctl\\(" fd ", TIOCM(BIS|BIC|GET)" {
      line = $0 ~ /TIOCMGET/ ? "get" : ($0 ~ /TIOCMBIS/ ? "set" : "clear") ($0 ~ /RTS/ ? " RTS" : " DTR")
      calls[++count] = line
      if (line == "get") { seenGet = 1 } else if (seenGet && line == "set RTS" && !judged) { judged = count }
    }
    END {
      frames = count - judged; writes = 0; reads = 0
      for (i = judged + 1; i <= count; i++) { if (calls[i] == "get") reads++; else writes++ }
      for (i = judged; i < count; i++) among += otherAfter[i]
      printf "%s: strace of relaycardctl set 1 3: %d line calls: %d opening the port and judging its read-back, then %d (%d TIOCMBIS/TIOCMBIC, %d TIOCMGET) with %d other calls among them; %d reads or writes of data on the port\n", name, count, judged, frames, writes, reads, among, data
      exit !(judged > 0 && frames == 126 && writes == 115 && reads == 11 && among == 0 && data == 0)
    }' "$run/ctl-set.strace" ||
    fail "$name: relaycardctl set 1 3 should make the write frame's 64 line calls and the read frame's 62 (115 TIOCMBIS/TIOCMBIC, 11 TIOCMGET) after its read-back check, with no other call on the port among them, and read or write no data on the port; see $run/ctl-set.strace"
}

# One port: the boot, then what the guest and the card saw. $1: the name for
# the words, $2: the guest's device, $3: the start of its identity as the
# probe should say it, the rest: QEMU's options for the port.
run_port() {
  local name=$1 device=$2 identity=$3
  shift 3
  local run=$work/$name
  local console=$run/console.txt
  echo "--- $name: $device"
  # KVM boots this guest in seconds; one that cannot is not waited on for long.
  local started=$SECONDS outcome=0 limit=$boot_seconds
  [ "${accel[1]}" != kvm ] || limit=60
  boot_guest "$run" "$device" "$limit" "$@" || outcome=$?
  # A KVM that starts but cannot run this guest: the same boot under TCG.
  if [ "$outcome" -ne 0 ] && [ "${accel[1]}" = kvm ] && ! grep -q '^==== relaycard-guest: ' "$console"; then
    local why="within $limit s"
    [ "$outcome" -eq 2 ] || why="($(head -c 300 "$run/qemu.err"))"
    echo "$name: under KVM the guest did not come up $why; TCG from here on"
    accel=(-accel tcg)
    started=$SECONDS
    outcome=0
    boot_guest "$run" "$device" "$boot_seconds" "$@" || outcome=$?
  fi
  if [ "$outcome" -eq 2 ]; then
    tail -n 40 "$console"
    fail "$name: the guest did not power off within $boot_seconds s (its console's end is above, all of it in $console)"
  fi
  [ "$outcome" -eq 0 ] || fail "$name: QEMU failed: $(cat "$run/qemu.err")"
  grep -q '^==== relaycard-guest: end$' "$console" ||
    fail "$name: the guest powered off before its last word; its console: $console"
  echo "$name: the guest booted, ran both programs and powered off in $((SECONDS - started)) s"
  section "$console" "kernel log" >"$run/kernel.log"
  local port_name=${device#/dev/}
  grep -E "(: $port_name at |attached to $port_name\$)" "$run/kernel.log" | sed -e "s/^\[[^]]*\] /$name: the guest's kernel: /" || true

  # The guest's words.
  local problem
  problem=$(grep '^==== relaycard-guest: ' "$console" |
    grep -v -E ': (started|running relaycard-(probe|probe --list|demo)|running relaycardctl|(list|probe|demo) exit [0-9]+|8250 placeholders|ctl (runs|errors|strace)|trace base64|kernel log|end)$' || true)
  [ -z "$problem" ] || fail "$name: the guest said: $problem"
  section "$console" "probe exit [0-9]*" >"$run/probe.txt"
  local probe_status demo_status
  probe_status=$(sed -n 's/^==== relaycard-guest: probe exit //p' "$console")
  [ "$probe_status" = 0 ] ||
    fail "$name: relaycard-probe on $device ended with exit status $probe_status; it said:
$(cat "$run/probe.txt")"
  local checks
  checks=$(grep -o -E '^(Port|Modem status|SDA read-back|Card|Timing):' "$run/probe.txt" | tr '\n' ' ')
  [ "$checks" = "Port: Modem status: SDA read-back: Card: Timing: " ] ||
    fail "$name: relaycard-probe's checks were not its five lines in order; it said:
$(cat "$run/probe.txt")"
  echo "$name: relaycard-probe exit 0, its five checks passed; $(grep '^Timing:' "$run/probe.txt" | cut -d , -f 1)"
  check_identity "$run" "$name" "$device" "$identity"
  section "$console" "demo exit [0-9]*" >"$run/demo.txt"
  demo_status=$(sed -n 's/^==== relaycard-guest: demo exit //p' "$console")
  [ "$demo_status" = 0 ] ||
    fail "$name: relaycard-demo on $device ended with exit status $demo_status; it said:
$(cat "$run/demo.txt")"
  [ "$(grep -c 'acknowledged: yes$' "$run/demo.txt")" -eq 4 ] ||
    fail "$name: relaycard-demo did not see its four frames acknowledged; it said:
$(cat "$run/demo.txt")"
  section "$console" "trace base64" | base64 -d >"$run/demo.vcd" 2>/dev/null ||
    fail "$name: the demo's trace did not come out of the guest whole"

  # The card: the probe's address-only frames, then the demo's four values,
  # then relaycardctl's frames.
  awk '{ print } /^frame: latched / && ++latched == 4 { exit }' "$run/card.txt" >"$run/card.demo.txt"
  tail -n +"$(($(wc -l <"$run/card.demo.txt") + 1))" "$run/card.txt" >"$run/card.ctl.txt"
  local latched others
  latched=$(sed -n 's/^frame: latched //p' "$run/card.demo.txt" | tr '\n' ' ')
  others=$(grep -v -E '^frame: (latched 0x[0-9A-F]{2}|address only, outputs stay 0xFF)$' "$run/card.demo.txt" || true)
  if [ "$latched" != "0x05 0x00 0x01 0x02 " ] || [ -n "$others" ]; then
    fail "$name: the card should have latched 0x05, 0x00, 0x01, 0x02 after address-only frames; it had:
$(cat "$run/card.demo.txt")"
  fi
  echo "$name: the card latched 0x05, 0x00, 0x01, 0x02, in that order"

  # The bus: any frames before the demo's are the probe's, with no data byte.
  local bus data_frames
  i2c_frames "$run/bus.vcd" "scl=SCL:sda=SDA" >"$run/bus.decoded.txt"
  awk '{ print } /Data write/ && ++data == 4 { exit }' "$run/bus.decoded.txt" >"$run/bus.demo.txt"
  tail -n +"$(($(wc -l <"$run/bus.demo.txt") + 1))" "$run/bus.decoded.txt" >"$run/bus.ctl.txt"
  bus=$(cat "$run/bus.demo.txt")
  data_frames=$(echo "$bus" | grep 'Data write' || true)
  others=$(echo "$bus" | grep -v -x -E 'Start, Address write: 38, ACK, Stop|.*Data write.*' || true)
  if [ "$data_frames" != "$demo_frames_acknowledged" ] || [ -n "$others" ] ||
    [ "$(echo "$bus" | tail -n 4)" != "$demo_frames_acknowledged" ]; then
    fail "$name: sigrok-cli read the card's bus as:
$bus
expected the probe's address-only frames, then:
$demo_frames_acknowledged"
  fi
  echo "$name: sigrok-cli read the card's bus as the demo's four frames, each byte acknowledged"

  # The demo's own trace holds the lines it drives: DTR shows no acknowledge.
  local traced
  traced=$(i2c_frames "$run/demo.vcd" "scl=RTS:sda=DTR" | sed -e 's/, N\?ACK//g')
  echo "$traced" >"$run/demo.decoded.txt"
  [ "$traced" = "${demo_frames_acknowledged//, ACK/}" ] ||
    fail "$name: sigrok-cli read the demo's trace from the guest (sda=DTR) as:
$traced
expected the frames 0x05, 0x00, 0x01, 0x02 at address write 38"
  echo "$name: sigrok-cli read the demo's trace from the guest (sda=DTR) as the same four frames"

  # Every move the demo made, in order and with none lost or added, reached
  # the card; the moves around it are the ports' opens and closes and the probe's.
  local guest_moves card_moves
  guest_moves=$(awk -f "$here/vcd_moves.awk" "$run/demo.vcd" | tr '\n' ' ')
  card_moves=$(tr '\n' ' ' <"$run/lines.txt")
  [ -n "$guest_moves" ] || fail "$name: the demo's trace from the guest holds no DTR or RTS move"
  [[ " $card_moves" == *" $guest_moves"* ]] ||
    fail "$name: the demo's $(echo "$guest_moves" | wc -w | awk '{ print $1 / 2 }') DTR/RTS moves (the guest's trace) did not reach the card as one run in the same order; see $run/lines.txt"
  echo "$name: all $(echo "$guest_moves" | wc -w | awk '{ print $1 / 2 }') DTR/RTS moves of the demo's trace reached the card in the same order"
  check_ctl_runs "$run" "$name" "$device"
}

run_port 8250 /dev/ttyS1 "on-board serial port, driver serial (8250)" -device isa-serial,chardev=card,index=1
run_port ftdi_sio /dev/ttyUSB0 "USB serial bridge, driver ftdi_sio (0403:6001" \
  -device qemu-xhci -device usb-serial,chardev=card
echo "QEMU bench passed: the programs ran on the 8250 and ftdi_sio drivers"
