#!/usr/bin/env bash
# The broker is not there when relaycard-mqtt starts, then comes; later it
# restarts and has forgotten everything (no persistence). Each time the
# service connects again on its own after its back-off, subscribes again and
# publishes availability, every state and discovery again; commands then
# reach the card once more.
# usage: reconnect_test.sh SERVICE WORK_DIR
# shellcheck disable=SC2154  # take_arguments sets the variables it names
set -euo pipefail
here=$(dirname "$0")
# shellcheck source-path=SCRIPTDIR source=broker_session.sh
source "$here/broker_session.sh"
take_arguments service work -- "$@"
fresh_dir "$work"
require_broker

# All is there again: availability, the state of each relay, discovery, and a
# command carried out.
everything_back() {
  local outputs=$1 what=$2
  await_retained relaycard/shop/availability online "$what"
  await_retained relaycard/shop/outputs/state "$outputs" "$what"
  await_retained relaycard/shop/relay/2/state "$([ $((outputs & 2)) -ne 0 ] && echo ON || echo OFF)" "$what"
  [ -n "$(retained homeassistant/switch/relaycard_shop/relay3/config)" ] || fail "$what: no discovery config again"
  publish relaycard/shop/relay/3/set OFF
  await_retained relaycard/shop/outputs/state $((outputs & ~4)) "$what: relay 3 OFF"
}

begin_case "the broker unreachable at start"
broker_port=$(free_port)
make_broker_user
write_service_config shop
start_service "$service" COM2=sim
await_journal "did not take the connection: Connection refused - trying again in 1 s" "no broker"
await_journal "trying again in 2 s" "no broker, the second try"
kill -0 "$service_pid" || fail "relaycard-mqtt did not wait for the broker"
start_broker
everything_back 255 "the broker came"
publish relaycard/shop/outputs/set 3
await_retained relaycard/shop/outputs/state 3 "the outputs set"

begin_case "the broker restarted and forgot every retained message"
stop_broker
await_journal "connection to the broker lost" "the broker went"
start_broker
everything_back 3 "the broker came back"
grep -q "connection to the broker lost: .* - trying again in 1 s$" "$work/service.log" ||
  fail "the back-off did not start again at 1 s after a connection"
echo "reconnected, subscribed and republished after the broker was missing at start and after its restart"
