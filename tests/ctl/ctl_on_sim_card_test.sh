#!/usr/bin/env bash
# relaycardctl on the simulated card (a fresh card each run, at its power-on
# 0xFF), judged by what is on the bus: the program's line trace decoded by
# sigrok-cli's I2C decoder from CTS, the card's side, so each "Data read" is
# what the card itself drove. Then the exit status, standard output, and the
# one line of words on standard error after the port layer's.
# usage: ctl_on_sim_card_test.sh RELAYCARDCTL WORK_DIR
# shellcheck disable=SC2154,SC2317  # take_arguments sets the variables it names; run_cases calls ctl_case
set -euo pipefail
here=$(dirname "$0")
# shellcheck source-path=SCRIPTDIR source=../support/test_script.sh
source "$here/../support/test_script.sh"
# shellcheck source-path=SCRIPTDIR source=../support/trace_reading.sh
source "$here/../support/trace_reading.sh"
take_arguments ctl work -- "$@"
fresh_dir "$work"
require_sigrok

# W xx: a write frame of xx, acknowledged; R xx: a read frame the card
# answered with xx; W- / R-: a frame nobody acknowledged.
frames_in() {
  i2c_frames "$1" | sed -E \
    -e 's/^Start, Address write: 38, ACK, Data write: (..), ACK, Stop$/W \1/' \
    -e 's/^Start, Address read: 38, ACK, Data read: (..), NACK, Stop$/R \1/' \
    -e 's/^Start, Address write: 38, NACK, Data write: .., NACK, Stop$/W-/' \
    -e 's/^Start, Address read: 38, NACK, Stop$/R-/' | tr '\n' ' ' | sed 's/ $//'
}

# usage: ctl_case NAME COM2 ARGS STATUS FRAMES STDOUT WORDS
# WORDS: what the line after the port layer's says (a part of it); empty: no such line.
ctl_case() {
  local name=$1 com2=$2 args=$3 status=$4 frames=$5 stdout=$6 words=$7
  begin_case "$name"
  local dir="$work/$name"
  mkdir -p "$dir"
  show_on_failure "$dir/out" "standard output"
  show_on_failure "$dir/err" "standard error"
  local ended=0
  # shellcheck disable=SC2086  # the arguments are words
  COM2=$com2 COM2_TRACE="$dir/trace.vcd" "$ctl" $args >"$dir/out" 2>"$dir/err" || ended=$?
  [ "$ended" -eq "$status" ] || { fail_case "exit status $ended, not $status"; return 0; }
  local seen
  seen=$(frames_in "$dir/trace.vcd")
  [ "$seen" = "$frames" ] || { fail_case "the bus carried \"$seen\", not \"$frames\""; return 0; }
  [ "$(cat "$dir/out")" = "$stdout" ] || { fail_case "standard output is not \"$stdout\""; return 0; }
  local said
  said=$(sed -n 2p "$dir/err")
  if [ -z "$words" ]; then
    [ "$(wc -l <"$dir/err")" -eq 1 ] || fail_case "more than the port layer's line on standard error"
  elif [[ $said != "relaycardctl: "*"$words"* ]] || [ "$(wc -l <"$dir/err")" -ne 2 ]; then
    fail_case "standard error's second and last line does not say \"$words\""
  fi
  return 0
}

json='{"relay1":true,"relay2":false,"relay3":true,"outputs":253}'
run_cases ctl_case 7 \
  "set_1_3|sim|--format=shell set 1 3|0|W 05 R 05|sent=0x05 relay1=on relay2=off relay3=on outputs=0x05|" \
  "set_none|sim|set none|0|W 00 R 00|sent 0x00; the card holds relay 1 off, relay 2 off, relay 3 off; outputs 0x00 = 0b00000000|" \
  "status_at_power_on|sim|status|0|R FF|relay 1 on, relay 2 on, relay 3 on; outputs 0xFF = 0b11111111|" \
  "status_json_pin_held_low|sim:pins-low=0x02|--format=json status|0|R FD|$json|" \
  "off_keeps_the_others|sim|--format=shell off 1 3|0|R FF W FA R FA|sent=0xFA relay1=off relay2=on relay3=off outputs=0xFA|" \
  "on_keeps_a_pin_held_low_as_held|sim:pins-low=0x02|--format=shell on 1|0|R FD W FD R FD|sent=0xFD relay1=on relay2=off relay3=on outputs=0xFD|" \
  "byte_binary|sim|--format=shell byte 0b01011010|0|W 5A R 5A|sent=0x5A relay1=off relay2=on relay3=off outputs=0x5A|" \
  "byte_decimal|sim|--format=shell byte 7|0|W 07 R 07|sent=0x07 relay1=on relay2=on relay3=on outputs=0x07|" \
  "wait_on_a_free_port|sim|--format=shell off 2 --wait 1s|0|R FF W FD R FD|sent=0xFD relay1=on relay2=off relay3=on outputs=0xFD|" \
  "pulse_undone|sim|--format=shell pulse 1 100ms|0|R FF W FF R FF W FF R FF|sent=0xFF relay1=on relay2=on relay3=on outputs=0xFF
sent=0xFF relay1=on relay2=on relay3=on outputs=0xFF|" \
  "pulse_against_a_pin_held_low|sim:pins-low=0x04|--format=shell pulse 3 100ms|3|R FB W FF R FB W FB R FB|sent=0xFF relay1=on relay2=on relay3=off outputs=0xFB
sent=0xFB relay1=on relay2=on relay3=off outputs=0xFB|sent 0xFF and the card acknowledged it, but it holds 0xFB" \
  "count_wraps_after_254|sim|--format=shell count --from 253 --frames 3|0|W FD R FD W FE R FE W 00 R 00|sent=0xFD relay1=on relay2=off relay3=on outputs=0xFD
sent=0xFE relay1=off relay2=on relay3=on outputs=0xFE
sent=0x00 relay1=off relay2=off relay3=off outputs=0x00|" \
  "set_against_a_pin_held_low|sim:pins-low=0x02|set 1 2 3|3|W 07 R 05|sent 0x07; the card holds relay 1 on, relay 2 off, relay 3 on; outputs 0x05 = 0b00000101|sent 0x07 and the card acknowledged it, but it holds 0x05" \
  "set_on_an_empty_bus|sim:empty|set 1 3|1|W-||the card did not acknowledge its address byte 0x70, so the relays may not have moved" \
  "status_on_an_empty_bus|sim:empty|status|1|R-||the card did not acknowledge its read address byte 0x71, so what it holds is not known" \
  "adapter_gone_in_the_frame|sim:fail-from=40|set 1 3|1|Start, Address write: 38||COM2 stopped answering (EscapeCommFunction(SETRTS) failed: A device attached to the system is not functioning (error 31)): the adapter was unplugged or its driver failed, so the relays may not have moved - plug it in again" \
  "adapter_gone_before_the_read_back|sim:fail-from=80|set 1 3|1|W 05 Start||COM2 stopped answering (EscapeCommFunction(CLRRTS) failed: A device attached to the system is not functioning (error 31)): the adapter was unplugged or its driver failed, after the card acknowledged 0x05 and before it was read back" \
  "status_adapter_gone_in_the_read|sim:fail-from=40|status|1|Start, Address read: 38||the adapter was unplugged or its driver failed, before anything was sent: the relays have not moved - plug it in again" \
  "pulse_adapter_gone_before_its_read_back|sim:fail-from=138|--format=shell pulse 1 10ms|1|R FF W FF||after the card acknowledged 0xFF and before it was read back, and relay 1 may be left on from the pulse - plug it in again" \
  "pulse_adapter_gone_before_the_undo|sim:fail-from=200|--format=shell pulse 1 10ms|1|R FF W FF R FF|sent=0xFF relay1=on relay2=on relay3=on outputs=0xFF|the adapter was unplugged or its driver failed, before the pulse was undone, and relay 1 may be left on from the pulse - plug it in again" \
  "pulse_adapter_gone_after_the_undo|sim:fail-from=264|--format=shell pulse 1 10ms|1|R FF W FF R FF W FF|sent=0xFF relay1=on relay2=on relay3=on outputs=0xFF|after the card acknowledged 0xFF and before it was read back - plug it in again"
end_of_cases
