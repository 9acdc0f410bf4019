#!/usr/bin/env bash
# Commands faster than frames: two seconds of a hundred ON/OFF a second on
# relay 1, with relays 2 and 3 and the outputs byte in between. The last
# command of each topic wins, every frame on the bus is whole (sigrok-cli
# reads nothing but whole writes and reads), and the states held at the end
# are what the card latched.
# usage: last_wins_test.sh SERVICE WORK_DIR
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
serve_the_traced_card fast

# One message a line, "TOPIC PAYLOAD", ten milliseconds apart, through one
# client each for relay 1 and the rest; the last ones leave 0x02 | 0x04 = 6.
sent=200
for ((i = 1; i <= sent; i++)); do
  if ((i % 2)); then echo ON; else echo OFF; fi
  sleep 0.01
done | publish_by relaycard/fast/relay/1/set -l &
relay_1=$!
{
  for ((i = 1; i <= 50; i++)); do
    echo "outputs/set $((i * 5))"
    echo "relay/2/set $( ((i % 3)) && echo OFF || echo ON)"
    sleep 0.04
  done
  echo "relay/2/set ON"
  echo "relay/3/set ON"
} | while read -r topic payload; do
  publish "relaycard/fast/$topic" "$payload"
done
wait "$relay_1"

begin_case "the last command of each topic won"
await_retained relaycard/fast/relay/1/state OFF "relay 1's last command"
await_retained relaycard/fast/relay/2/state ON "relay 2's last command"
await_retained relaycard/fast/relay/3/state ON "relay 3's last command"
outputs=$(retained relaycard/fast/outputs/state)
stop_service TERM 0

begin_case "the card holds what the states say, and every frame was whole"
i2c_frames "$trace" >"$work/frames.txt"
show_on_failure "$work/frames.txt"
if grep -v -x -E 'Start, Address write: 38, ACK, Data write: [0-9A-F]{2}, ACK, Stop|Start, Address read: 38, ACK, Data read: [0-9A-F]{2}, NACK, Stop' \
  "$work/frames.txt" >"$work/odd-frames.txt"; then
  fail "frames other than whole writes and reads: $(head -n 3 "$work/odd-frames.txt")"
fi
card=$((16#$(latched "$trace")))
[ "$card" = "$outputs" ] || fail "the card latched $card, the outputs state says $outputs"
[ $((card & 7)) = 6 ] || fail "the card's relays are $((card & 7)), not 6 (relay 1 off, 2 and 3 on)"
writes=$(grep -c "Data write" "$work/frames.txt")
echo "$((sent + 102)) commands, $writes write frames: the last of each topic won and the card holds what the states say"
