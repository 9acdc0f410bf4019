#!/usr/bin/env bash
# Two relaycard-mqtt with one NAME on one broker share its client id, and the
# broker drops the older connection of the two each time the other connects.
# Each is told in words what is likely wrong, and its back-off grows (1, 2,
# 4 s ...) instead of taking the id back every second for ever; once the
# second one stops, the first holds the broker and serves the card again.
# usage: same_name_test.sh SERVICE WORK_DIR
# shellcheck disable=SC2154  # take_arguments sets the variables it names
set -euo pipefail
here=$(dirname "$0")
# shellcheck source-path=SCRIPTDIR source=../support/trace_reading.sh
source "$here/../support/trace_reading.sh"
# shellcheck source-path=SCRIPTDIR source=broker_session.sh
source "$here/broker_session.sh"
take_arguments service work -- "$@"
fresh_dir "$work"
require_broker
command -v sigrok-cli >/dev/null || { echo "sigrok-cli is not installed"; exit 77; }

second_pid=
tidy_up_both() {
  [ -z "$second_pid" ] || kill -KILL "$second_pid" 2>/dev/null || true
  tidy_up_session
}
trap tidy_up_both EXIT

told="times in a row within 60 s of connecting: is another client using the id relaycard-mqtt-twin (a second relaycard-mqtt with the same NAME)? Give each card a NAME of its own (--name)"

# usage: await_in LOG TEXT WHAT (up to 20 s: the back-off grows meanwhile)
await_in() {
  local log=$1 text=$2 what=$3 i
  for ((i = 0; i < 200; i++)); do
    grep -q -F -- "$text" "$log" && return 0
    sleep 0.1
  done
  fail "$what: it did not say '$text' within 20 s"
}

begin_case "a second service with the same NAME"
start_broker
serve_the_traced_card twin
show_on_failure "$work/second.log"
as_a_user --exec COM2=sim -- "$service" --config "$work/service.conf" >"$work/second.log" 2>&1 &
second_pid=$!
await_in "$work/service.log" "$told" "the first"
await_in "$work/second.log" "$told" "the second"
grep -q "Client relaycard-mqtt-twin already connected, closing old connection" "$work/broker.log" ||
  fail "the broker never dropped one of the two for the other"

begin_case "the back-off grows instead of starting again at 1 s"
await_in "$work/service.log" "$told, or see the broker's log - trying again in 4 s" "the first"
await_in "$work/second.log" "$told, or see the broker's log - trying again in 4 s" "the second"

begin_case "the second stopped: the first holds the broker and serves the card"
kill -TERM "$second_pid"
wait "$second_pid" || fail "the second ended with exit status $?, not 0"
second_pid=
# The first is connected, or comes back after its grown back-off (16 s at most by now).
last_word_is_connected() {
  grep "broker" "$work/service.log" | tail -n 1 | grep -q "connected to broker"
}
for ((i = 0; i < 200; i++)); do
  last_word_is_connected && break
  sleep 0.1
done
last_word_is_connected || fail "the first did not connect again within 20 s"
await_retained relaycard/twin/availability online "the first, alone"
publish relaycard/twin/relay/2/set OFF
await_retained relaycard/twin/outputs/state 253 "relay 2 off"
[ "$(latched "$trace")" = FD ] || fail "the card latched '$(latched "$trace")', not FD"
stop_service TERM 0
echo "two services with one NAME told so, their back-off grown; the one left serves the card"
