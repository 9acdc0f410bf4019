#!/usr/bin/env bash
# How relaycard-mqtt ends: SIGTERM publishes offline itself and exits 0; a
# restart brings the same unique ids back, and the card's states; Home
# Assistant saying online gets the discovery configs again; SIGKILL leaves
# offline to the broker, which publishes the last will.
# usage: stop_test.sh SERVICE WORK_DIR
# shellcheck disable=SC2154  # take_arguments sets the variables it names
set -euo pipefail
here=$(dirname "$0")
# shellcheck source-path=SCRIPTDIR source=broker_session.sh
source "$here/broker_session.sh"
take_arguments service work -- "$@"
fresh_dir "$work"
require_broker

discovery_ids() {
  client_options
  mosquitto_sub "${broker_options[@]}" -t 'homeassistant/#' -v --retained-only -W 2 >"$work/discovery.txt" \
    2>/dev/null || true
  "$here/check_discovery.py" lab <"$work/discovery.txt" || fail "the discovery configs do not hold Home Assistant's options"
}

start_broker
write_service_config lab
start_service "$service" COM2=sim
await_retained relaycard/lab/availability online "the first start"
publish relaycard/lab/outputs/set 6
await_retained relaycard/lab/outputs/state 6 "the first start"
ids_before=$(discovery_ids)

begin_case "SIGTERM"
# A live subscriber sees each availability as it is published.
client_options
mosquitto_sub "${broker_options[@]}" -t relaycard/lab/availability -W 20 >"$work/availability.txt" 2>/dev/null &
watcher=$!
sleep 0.5
stop_service TERM 0
await_retained relaycard/lab/availability offline "after SIGTERM"
journal_says "SIGTERM: offline published" || fail "relaycard-mqtt did not say it published offline"
grep -q -F "Received DISCONNECT from relaycard-mqtt-lab" "$work/broker.log" ||
  fail "relaycard-mqtt left without a clean disconnect"

begin_case "a restart"
start_service "$service" COM2=sim
await_retained relaycard/lab/availability online "the second start"
# A new process is a new simulated card, whose pins come up high.
await_retained relaycard/lab/outputs/state 255 "the second start"
[ "$(discovery_ids)" = "$ids_before" ] || fail "the unique ids were '$ids_before', now '$(discovery_ids)'"

begin_case "Home Assistant starts again"
publish_by homeassistant/switch/relaycard_lab/relay3/config -r -n
[ -z "$(retained homeassistant/switch/relaycard_lab/relay3/config)" ] || fail "the config was not cleared"
publish homeassistant/status online
await '[' -n "$(retained homeassistant/switch/relaycard_lab/relay3/config)" ']' ||
  fail "the discovery config was not published again when Home Assistant said online"

begin_case "SIGKILL"
kill -KILL "$service_pid"
wait "$service_pid" 2>/dev/null || true
service_pid=
await_retained relaycard/lab/availability offline "after SIGKILL, the last will"
grep -q "Client relaycard-mqtt-lab .*closed\|Socket error on client relaycard-mqtt-lab" "$work/broker.log" ||
  fail "the broker did not see the connection go"
kill "$watcher" 2>/dev/null || true
wait "$watcher" 2>/dev/null || true
# online, offline (SIGTERM), online, offline (the will).
show_on_failure "$work/availability.txt"
[ "$(tr '\n' ' ' <"$work/availability.txt")" = "online offline online offline " ] ||
  fail "availability went '$(tr '\n' ' ' <"$work/availability.txt")'"
echo "SIGTERM: offline and exit 0; the same ids after a restart; SIGKILL: the broker's last will"
