#!/usr/bin/env bash
# relaycard-mqtt on the simulated card and a real Mosquitto broker with a
# password: each command reaches the card (its line trace, decoded by
# sigrok-cli, says what it latched), and the states published retained are
# what the card read back, even where that is not what was asked. The
# discovery configs hold what Home Assistant documents, and the password
# stands in no command line or environment.
# usage: switches_test.sh SERVICE WORK_DIR
# shellcheck disable=SC2154  # take_arguments sets the variables it names
set -euo pipefail
here=$(dirname "$0")
# shellcheck source-path=SCRIPTDIR source=broker_session.sh
source "$here/broker_session.sh"
take_arguments service work -- "$@"
fresh_dir "$work"
require_broker
require_sigrok

start_broker
serve_the_traced_card bench-1

begin_case "the password stands in no command line or environment"
for file in cmdline environ; do
  if tr '\0' '\n' <"/proc/$service_pid/$file" | grep -q -F -- "$broker_password"; then
    fail "the password is in /proc/PID/$file"
  fi
done

begin_case "discovery configs as Home Assistant documents them"
client_options
mosquitto_sub "${broker_options[@]}" -t 'homeassistant/#' -v --retained-only -W 2 >"$work/discovery.txt" 2>/dev/null || true
show_on_failure "$work/discovery.txt"
show_on_failure "$work/discovery-faults.txt"
"$here/check_discovery.py" bench-1 <"$work/discovery.txt" >"$work/ids.txt" 2>"$work/discovery-faults.txt" ||
  fail "the discovery configs do not hold Home Assistant's options"
version=$(head -n 1 "$here/../../VERSION")
grep -q -F "\"sw_version\":\"$version\"" "$work/discovery.txt" || fail "no device block says software version $version"

# One command, what the card latched, and the states then held retained.
command_row() {
  local topic=$1 payload=$2 latched_byte=$3 relays=$4 outputs=$5
  begin_case "$topic $payload"
  publish "relaycard/bench-1/$topic" "$payload"
  await_retained relaycard/bench-1/outputs/state "$outputs" "the outputs the card read back"
  local relay states=()
  for relay in 1 2 3; do
    states+=("$(retained "relaycard/bench-1/relay/$relay/state")")
  done
  [ "${states[*]}" = "$relays" ] || fail "relays 1 2 3 are held as '${states[*]}', not '$relays'"
  [ "$(latched "$trace")" = "$latched_byte" ] || fail "the card latched '$(latched "$trace")', not $latched_byte"
}
run_cases command_row 5 \
  "outputs/set|0|00|OFF OFF OFF|0" \
  "relay/1/set|ON|01|ON OFF OFF|1" \
  "relay/3/set|ON|05|ON OFF ON|5" \
  "relay/1/set|OFF|04|OFF OFF ON|4" \
  "outputs/set|255|FF|ON ON ON|255" \
  "relay/2/set|OFF|FD|ON OFF ON|253"

stop_service TERM 0

begin_case "every frame on the bus whole: writes of 0x70 and reads of 0x71, nothing between"
i2c_frames "$trace" >"$work/frames.txt"
show_on_failure "$work/frames.txt"
if grep -v -x -E 'Start, Address write: 38, ACK, Data write: [0-9A-F]{2}, ACK, Stop|Start, Address read: 38, ACK, Data read: [0-9A-F]{2}, NACK, Stop' \
  "$work/frames.txt" >"$work/odd-frames.txt"; then
  fail "frames other than whole writes and reads: $(head -n 3 "$work/odd-frames.txt")"
fi

begin_case "a pin held low: relay 2 is asked on, the card latches it, its pin reads off; no discovery"
write_service_config bench-2 "no-discovery = yes"
trace="$work/held-low.vcd"
start_service "$service" COM2=sim:pins-low=0x02 "COM2_TRACE=$trace"
await_retained relaycard/bench-2/availability online "COM2 open and the card answered"
publish relaycard/bench-2/outputs/set 0
await_retained relaycard/bench-2/outputs/state 0 "the outputs the card read back"
# A live subscriber: the retained OFF, then the state said again after the command.
client_options
mosquitto_sub "${broker_options[@]}" -t relaycard/bench-2/relay/2/state -C 2 -W 10 >"$work/relay-2.txt" 2>/dev/null &
watcher=$!
await '[' -s "$work/relay-2.txt" ']' || fail "no retained state of relay 2"
publish relaycard/bench-2/relay/2/set ON
await '[' "$(latched "$trace")" = 02 ']' || fail "the card latched '$(latched "$trace")', not 02"
sleep 0.5
[ "$(retained relaycard/bench-2/relay/2/state)" = OFF ] ||
  fail "relay 2 is held as '$(retained relaycard/bench-2/relay/2/state)', not OFF as its pin reads"
[ "$(retained relaycard/bench-2/outputs/state)" = 0 ] ||
  fail "the outputs are held as '$(retained relaycard/bench-2/outputs/state)', not 0 as the pins read"
wait "$watcher" || true
[ "$(tr '\n' ' ' <"$work/relay-2.txt")" = "OFF OFF " ] ||
  fail "relay 2's state was '$(tr '\n' ' ' <"$work/relay-2.txt")', not said again as OFF after the command"
[ -z "$(retained homeassistant/switch/relaycard_bench-2/relay1/config)" ] || fail "no-discovery published discovery"
stop_service TERM 0
begin_case "a NAME with a space, quotes, a backslash and UTF-8"
stop_broker
start_broker
odd_name='Küche "3" \\ x'
odd_name=$(printf '%b' "$odd_name")
write_service_config "$odd_name"
start_service "$service" COM2=sim
await_retained "relaycard/$odd_name/availability" online "COM2 open and the card answered"
client_options
mosquitto_sub "${broker_options[@]}" -t 'homeassistant/#' -v --retained-only -W 2 >"$work/odd-discovery.txt" \
  2>/dev/null || true
show_on_failure "$work/odd-discovery.txt"
"$here/check_discovery.py" "$odd_name" <"$work/odd-discovery.txt" >/dev/null 2>"$work/discovery-faults.txt" ||
  fail "the discovery configs do not hold Home Assistant's options"
publish "relaycard/$odd_name/relay/3/set" OFF
await_retained "relaycard/$odd_name/outputs/state" 251 "relay 3 off"
stop_service TERM 0
echo "each command reached the card as one whole frame; the states held are the card's read-back"
