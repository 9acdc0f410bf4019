#!/bin/busybox sh
# shellcheck shell=dash
# The guest's /init: it runs relaycard-probe --list, then, on the port named
# on the kernel's command line (relaycard.port=/dev/ttyS1 or /dev/ttyUSB0),
# relaycard-probe and relaycard-demo with its line trace, and prints the
# programs' words, their exit statuses, the 8250 ports sysfs shows without a
# UART, the trace (base64) and the kernel's log on the console between marker
# lines for the host to cut out. Then it powers the guest off.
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
mark "trace base64"
[ -f demo.vcd ] && base64 demo.vcd
mark "kernel log"
dmesg
mark "end"
sync
poweroff -f
