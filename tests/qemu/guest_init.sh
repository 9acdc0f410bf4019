#!/bin/busybox sh
# shellcheck shell=dash
# The guest's /init: it runs relaycard-probe --list, then, on the port named
# on the kernel's command line (relaycard.port=/dev/ttyS1 or /dev/ttyUSB0),
# relaycard-probe and relaycard-demo with its line trace, and prints the
# programs' words, their exit statuses, the 8250 ports sysfs shows without a
# UART, the trace (base64) and the kernel's log on the console between marker
# lines for the host to cut out. Then, one run each, relaycardctl's commands
# on the same card (it lives in QEMU on the host, so it outlives the runs),
# the first of them under strace. Then it powers the guest off.
/bin/busybox --install -s /bin
mount -t proc proc /proc
mount -t sysfs sysfs /sys
mount -t devtmpfs devtmpfs /dev
mount -t tmpfs tmpfs /tmp
# Only our words on the console: the kernel's come at the end, from dmesg.
dmesg -n 1

# The firmware's screen codes end with no newline of their own.
echo
mark() { echo "==== relaycard-guest: $*"; }
mark "started"
port=$(sed -n 's/.*relaycard\.port=\([^ ]*\).*/\1/p' /proc/cmdline)

# The USB bridge: its host controller, then its serial driver, which names the port.
case "$port" in
/dev/ttyUSB*)
  modprobe xhci-pci || mark "modprobe xhci-pci failed"
  modprobe ftdi_sio || mark "modprobe ftdi_sio failed"
  ;;
esac
waited=0
while [ ! -c "$port" ] && [ "$waited" -lt 300 ]; do
  sleep 0.1
  waited=$((waited + 1))
done
[ -c "$port" ] || mark "no device $port after 30 s"

cd /tmp || mark "no /tmp"
# Each program within a bound of its own, so a hang is told as one (status 143).
mark "running relaycard-probe --list"
timeout 100 relaycard-probe --list >list.txt 2>&1
list_status=$?
mark "running relaycard-probe"
COM2=$port timeout 100 relaycard-probe >probe.txt 2>&1
probe_status=$?
mark "running relaycard-demo"
COM2=$port COM2_TRACE=/tmp/demo.vcd timeout 100 relaycard-demo >demo.txt 2>&1
demo_status=$?

# One line a run: the command, its exit status, what it printed.
ctl_run() {
  COM2=$port timeout 100 "$@" >ctl.out 2>ctl.err
  ctl_status=$?
  echo "$* -> exit $ctl_status: $(tr '\n' ';' <ctl.out)" | sed 's/^strace [^ ]* [^ ]* [^ ]* [^ ]* //' >>ctl.txt
  cat ctl.err >>ctl.errors
}
mark "running relaycardctl"
: >ctl.txt
ctl_run strace -o ctl-set.strace -e trace=openat,ioctl,read,write,close relaycardctl --format=shell set 1 3
ctl_run relaycardctl --format=shell on 2
ctl_run relaycardctl --format=shell off 1
ctl_run relaycardctl --format=shell byte 0x5A
ctl_run relaycardctl --format=shell status
ctl_run relaycardctl --format=shell pulse 1 200ms

mark "list exit $list_status"
cat list.txt
# The kernel's own word for a port with no UART behind it: type 0 (PORT_UNKNOWN).
mark "8250 placeholders"
for type in /sys/class/tty/ttyS*/type; do
  [ "$(cat "$type")" != 0 ] || echo "/dev/$(basename "$(dirname "$type")")"
done
mark "probe exit $probe_status"
cat probe.txt
mark "demo exit $demo_status"
cat demo.txt
mark "ctl runs"
cat ctl.txt
mark "ctl errors"
cat ctl.errors 2>/dev/null
mark "ctl strace"
cat ctl-set.strace
mark "trace base64"
[ -f demo.vcd ] && base64 demo.vcd
mark "kernel log"
dmesg
mark "end"
sync
poweroff -f
