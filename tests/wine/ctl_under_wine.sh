#!/usr/bin/env bash
# relaycardctl.exe under Wine. With the modem-line stand-in loaded into Wine,
# COM2's pty gets the modem lines of the simulated card: `set 1 3` must end
# with exit 0 and the card read back as sent, Wine's own comm trace must show
# after the read-back check the write frame's 64 line calls and the read
# frame's 62, and the card must see the same line moves and frames as from
# the Linux build's `set 1 3` on the same stand-in. On the bare pty, without
# modem lines, `status` fails in Windows' words with exit 1. --version
# answers as on Linux, and exits 1 when its output is lost.
# usage: ctl_under_wine.sh CTL_EXE LINUX_CTL MODEM_LINES_LIB ARTIFACT_DIR
# shellcheck disable=SC2154  # take_arguments sets the variables it names
set -euo pipefail
# shellcheck source-path=SCRIPTDIR source=wine_bench.sh
source "$(dirname "$0")/wine_bench.sh"
take_arguments ctl linux_ctl modem_lines artifacts -- "$@"
start_wine_bench "$artifacts" "$ctl" "$linux_ctl" "$modem_lines"
modem_lines=$(realpath "$modem_lines")

dlls=$(x86_64-w64-mingw32-objdump -p "$ctl" | sed -n 's/^\s*DLL Name: //p')
echo "$ctl ($(stat -c %s "$ctl") bytes) needs: ${dlls//$'\n'/ }"
if grep -viqE '^(KERNEL32|msvcrt)\.dll$' <<<"$dlls"; then
  fail "$ctl needs a DLL that Windows does not ship"
fi
subsystem=$(x86_64-w64-mingw32-objdump -p "$ctl" | sed -n 's/^Subsystem\s*//p')
grep -q 'Windows CUI' <<<"$subsystem" || fail "$ctl is not a console program"

said=$(timeout 120 wine "$ctl" --version 2>/dev/null | tr -d '\r')
[ "$said" = "relaycardctl $(cat "$WINDOWS_TESTS_DIR/../../VERSION")" ] || fail "--version says \"$said\""
status=0
timeout 120 wine "$ctl" --version >/dev/full 2>"$artifacts/ctl-lost.stderr.txt" || status=$?
[ "$status" -eq 1 ] || fail "--version >/dev/full exits $status, expected 1"

# The bare pty: no modem lines, and the words are Windows'.
status=0
timeout 120 wine "$ctl" status >"$artifacts/ctl-pty.txt" 2>"$artifacts/ctl-pty.stderr.txt" || status=$?
said=$(grep '^relaycardctl: ' "$artifacts/ctl-pty.stderr.txt" | tr -d '\r' || true)
echo "relaycardctl.exe status on a pty without modem lines, exit $status: $said"
[ "$status" -eq 1 ] || fail "status on a pty without modem lines exits $status, expected 1"
[[ $said == "relaycardctl: COM2 refuses to set DTR and RTS (EscapeCommFunction(SETRTS) fails: Request not supported (error 50))"*"the relays have not moved" ]] ||
  fail "status on a pty without modem lines did not say Windows' words for the refused call"

# usage: on_stand_in NAME COMMAND...: COMMAND with the stand-in serving COM2's
# pty; the card's log and line log in ARTIFACT_DIR/NAME-card.txt and NAME-lines.txt.
on_stand_in() {
  local name=$1
  shift
  env LD_PRELOAD="$modem_lines" MODEM_LINES_PTY="$COM2_PTY" MODEM_LINES_REPORT="$artifacts/$name-card.txt" \
    MODEM_LINES_LINE_LOG="$artifacts/$name-lines.txt" "$@"
}
status=0
on_stand_in wine env WINEDEBUG=+comm,+file timeout 120 wine "$ctl" --format=shell set 1 3 \
  >"$artifacts/ctl-set.txt" 2>"$artifacts/ctl-set-trace.txt" || status=$?
said=$(tr -d '\r' <"$artifacts/ctl-set.txt")
echo "relaycardctl.exe set 1 3 on the stand-in, exit $status: $said"
[ "$status" -eq 0 ] || fail "set 1 3 on the stand-in exits $status, expected 0: $(grep -a '^relaycardctl' "$artifacts/ctl-set-trace.txt")"
[ "$said" = "sent=0x05 relay1=on relay2=off relay3=on outputs=0x05" ] || fail "set 1 3 said \"$said\""
COM2=$COM2_PTY on_stand_in linux timeout 60 "$linux_ctl" --format=shell set 1 3 >"$artifacts/linux-set.txt" 2>&1 ||
  fail "the Linux build's set 1 3 on the stand-in failed: $(cat "$artifacts/linux-set.txt")"
cmp -s "$artifacts/wine-card.txt" "$artifacts/linux-card.txt" ||
  fail "the card saw other frames from Wine than from the Linux build: $(cat "$artifacts/wine-card.txt") / $(cat "$artifacts/linux-card.txt")"
# The port's open moves the lines in its own order (Wine's SetCommState
# applies the DCB's DTR and RTS control): the program's moves start with the
# idle pair's SCL high.
from_idle() { sed -n '/^RTS 1$/,$p' "$1"; }
[ "$(from_idle "$artifacts/wine-lines.txt")" = "$(from_idle "$artifacts/linux-lines.txt")" ] ||
  fail "the card's lines moved otherwise under Wine than from the Linux build (wine-lines.txt, linux-lines.txt)"
echo "the card saw the same $(from_idle "$artifacts/wine-lines.txt" | wc -l) line moves and frames from both builds: $(tr '\n' ' ' <"$artifacts/wine-card.txt")"
python3 "$WINDOWS_TESTS_DIR/comm_trace.py" --read-back "$artifacts/ctl-set-trace.txt" 0x05 ||
  fail "Wine's comm trace of set 1 3 (ctl-set-trace.txt)"
