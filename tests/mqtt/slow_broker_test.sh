#!/usr/bin/env bash
# A broker slow to take what the service publishes: its acknowledgements held
# back (ack_holding_proxy.py between the two) while a hundred commands come.
# The card follows every command, but no state goes out behind the one still
# unacknowledged, so nothing queues up in the service; once the broker takes
# it, the card's latest state goes out, once.
# usage: slow_broker_test.sh SERVICE WORK_DIR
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
hold="$work/hold"
"$here/ack_holding_proxy.py" "$work/proxy.port" "$broker_port" "$hold" &
proxy_pid=$!
subscriber=
trap 'kill $proxy_pid $subscriber 2>/dev/null || true; tidy_up_session' EXIT
await test -s "$work/proxy.port" || fail "the proxy did not listen within 10 s"
proxy_port=$(<"$work/proxy.port")

# The service reaches the broker through the proxy, the test's clients directly.
write_service_config slow "port = $proxy_port"
sed -i "/^port = $broker_port\$/d" "$work/service.conf"
trace="$work/card.vcd"
start_service "$service" COM2=sim "COM2_TRACE=$trace"
await_retained relaycard/slow/availability online "COM2 open and the card answered"
await_retained relaycard/slow/relay/1/state ON "the card's power-on state"

client_options
mosquitto_sub "${broker_options[@]}" -t relaycard/slow/relay/1/state >"$work/states.txt" &
subscriber=$!
await test -s "$work/states.txt" || fail "the subscriber saw no retained state"

card_is() {
  [ "$(latched "$trace")" = "$1" ]
}

begin_case "states wait while the broker has not taken the one before"
touch "$hold"
publish relaycard/slow/relay/1/set OFF
await_retained relaycard/slow/relay/1/state OFF "relay 1 OFF, its state not yet acknowledged"
for ((i = 1; i <= 101; i++)); do
  if ((i % 2)); then echo ON; else echo OFF; fi
done | publish_by relaycard/slow/relay/1/set -l
await card_is FF || fail "the card latched $(latched "$trace"), not FF, after the last command ON"
sleep 0.5
[ "$(retained relaycard/slow/relay/1/state)" = OFF ] ||
  fail "a state went out behind the unacknowledged one: relay 1's state is $(retained relaycard/slow/relay/1/state)"
seen_while_held=$(wc -l <"$work/states.txt")

begin_case "once the broker takes it, the card's latest state goes out, once"
rm "$hold"
await_retained relaycard/slow/relay/1/state ON "relay 1's last command, once the broker acknowledged"
sleep 0.5
after=$(($(wc -l <"$work/states.txt") - seen_while_held))
[ "$after" = 1 ] || fail "$after states of relay 1 after the broker caught up, not 1: $(tail -n "$after" "$work/states.txt" | tr '\n' ' ')"
stop_service TERM 0
kill "$subscriber" 2>/dev/null || true
wait "$proxy_pid" 2>/dev/null || true
echo "101 commands while the broker held its acknowledgements: the card followed, one state went out afterwards"
