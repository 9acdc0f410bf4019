#!/usr/bin/env bash
# relaycard-probe.exe under Wine. COM2 on a pty: the port opens, but a pty
# has no modem lines, so GetCommModemStatus fails and the probe says so and
# exits 2; SetupAPI has no device of the Ports class for it under Wine, so the
# probe says it has no device record. COM2 on a path that is not there: the
# port does not open, the probe gives Windows' own reason and exits 1.
# --version answers as on Linux, and exits 1 when its output is lost. --list
# names what HARDWARE\DEVICEMAP\SERIALCOMM holds, a port added there too.
# usage: probe_under_wine.sh PROBE_EXE ARTIFACT_DIR
# shellcheck disable=SC2154  # take_arguments sets the variables it names
set -euo pipefail
source "$(dirname "$0")/wine_bench.sh"
take_arguments probe artifacts -- "$@"
start_wine_bench "$artifacts" "$probe"

# A console program, and only what every Windows has: it is linked statically,
# and SetupAPI and the registry functions are Windows's own DLLs.
dlls=$(x86_64-w64-mingw32-objdump -p "$probe" | sed -n 's/^\s*DLL Name: //p')
echo "$probe ($(stat -c %s "$probe") bytes) needs:" $dlls
if grep -viqE '^(KERNEL32|msvcrt|SETUPAPI|ADVAPI32)\.dll$' <<<"$dlls"; then
  fail "$probe needs a DLL that Windows does not ship"
fi
subsystem=$(x86_64-w64-mingw32-objdump -p "$probe" | sed -n 's/^Subsystem\s*//p')
grep -q 'Windows CUI' <<<"$subsystem" || fail "$probe is not a console program"

# run_probe NAME EXPECTED_STATUS [ARGUMENT]: its output in ARTIFACT_DIR/probe-NAME.txt.
run_probe() {
  local name=$1 expected=$2
  shift 2
  local output=$artifacts/probe-$name.txt status=0
  timeout 120 wine "$probe" "$@" >"$output" 2>"$artifacts/probe-$name.stderr.txt" || status=$?
  tr -d '\r' <"$output" >"$output.lf" && mv "$output.lf" "$output"
  echo "--- relaycard-probe.exe${*:+ $*} ($name), exit status $status:"
  cat "$output"
  [ "$status" -eq "$expected" ] || fail "exit status $status, expected $expected"
}

says() {
  grep -qF "$2" "$artifacts/probe-$1.txt" || fail "the probe ($1) did not say: $2"
}

run_probe version 0 --version
[ "$(cat "$artifacts/probe-version.txt")" = "relaycard-probe 1.0.0" ] || fail "--version"

status=0
timeout 120 wine "$probe" --version >/dev/full 2>"$artifacts/probe-lost.stderr.txt" || status=$?
[ "$status" -eq 1 ] || fail "--version >/dev/full exits $status, expected 1"
grep -qF "relaycard-probe: standard output: " "$artifacts/probe-lost.stderr.txt" ||
  fail "the lost output was not said"

wine reg add 'HKLM\HARDWARE\DEVICEMAP\SERIALCOMM' /v '\Device\RelaycardTest' /t REG_SZ /d COM7 /f >/dev/null
run_probe list 0 --list
says list 'COM7: serial port, device \Device\RelaycardTest'
while read -r _ type port; do
  [ "$type" = REG_SZ ] && says list "$port: "
done < <(wine reg query 'HKLM\HARDWARE\DEVICEMAP\SERIALCOMM' | tr -d '\r')

run_probe pty 2
says pty "Port: COM2 is open"
says pty "Device: COM2 has no device record"
says pty "Modem status: COM2 cannot report CTS, so the bus cannot be read back; GetCommModemStatus fails: "
[ "$(wc -l <"$artifacts/probe-pty.txt")" -eq 3 ] || fail "the probe went on after the modem status"

ln -sfn "$(mktemp -u /tmp/relaycard-no-port.XXXXXX)" "$WINEPREFIX/dosdevices/com2"
run_probe missing-port 1
says missing-port "Port: COM2 did not open: "
says missing-port "(error "
