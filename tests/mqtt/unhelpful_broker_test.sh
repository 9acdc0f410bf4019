#!/usr/bin/env bash
# Brokers that take the TCP connection but are no help: one that never
# answers the MQTT CONNECT (a port that is no broker's, a TLS port without
# --tls), and one that accepts each connection and drops it at once. The
# service says so in words, grows its back-off instead of hammering the
# broker every second, and a SIGTERM meanwhile ends it at once with status 0.
# usage: unhelpful_broker_test.sh SERVICE WORK_DIR
# shellcheck disable=SC2154  # take_arguments sets the variables it names
set -euo pipefail
here=$(dirname "$0")
# shellcheck source-path=SCRIPTDIR source=broker_session.sh
source "$here/broker_session.sh"
take_arguments service work -- "$@"
fresh_dir "$work"
require_broker

listener_pid=
tidy_up_listener() {
  [ -z "$listener_pid" ] || kill -KILL "$listener_pid" 2>/dev/null || true
  tidy_up_session
}
trap tidy_up_listener EXIT

# usage: start_unhelpful_broker MODE - its port in broker_port.
start_unhelpful_broker() {
  rm -f "$work/listener.port"
  "$here/unhelpful_broker.py" "$work/listener.port" "$1" &
  listener_pid=$!
  await '[' -s "$work/listener.port" ']' || fail "the listener did not start within 10 s"
  broker_port=$(cat "$work/listener.port")
}

stop_unhelpful_broker() {
  kill -TERM "$listener_pid"
  wait "$listener_pid" 2>/dev/null || true
  listener_pid=
}

make_broker_user

begin_case "a broker that never answers the CONNECT: SIGTERM while it waits"
start_unhelpful_broker silent
write_service_config deaf
start_service "$service" COM2=sim
await_journal "COM2 is open and the card answered" "the card"
sleep 1
stop_service TERM 0 10

begin_case "a broker that never answers the CONNECT: said in words"
: >"$work/service.log"
start_service "$service" COM2=sim
# The keepalive, 30 s, is how long an answer is waited for.
for ((i = 0; i < 400; i++)); do
  journal_says "did not take the connection" && break
  sleep 0.1
done
journal_says "broker 127.0.0.1:$broker_port did not take the connection: no answer from it within 30 s to the MQTT CONNECT (check that the port is an MQTT broker's, and whether it wants --tls) - trying again in 1 s" ||
  fail "it did not say in words that the broker never answered"
stop_service TERM 0 10
stop_unhelpful_broker

begin_case "a broker that drops each connection once it took it"
start_unhelpful_broker drops
write_service_config deaf
: >"$work/service.log"
start_service "$service" COM2=sim
await_journal "2 times in a row within 60 s of connecting" "the second drop"
await_journal "3 times in a row within 60 s of connecting: is another client using the id relaycard-mqtt-deaf (a second relaycard-mqtt with the same NAME)? Give each card a NAME of its own (--name), or see the broker's log - trying again in 4 s" \
  "the back-off grown"
stop_service TERM 0 10
echo "a broker that never answers, and one that drops each connection, said in words; SIGTERM ends it at once"
