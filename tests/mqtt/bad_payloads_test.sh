#!/usr/bin/env bash
# Payloads that are no command (on, 1, an empty message, a megabyte, invalid
# UTF-8, a byte of 256) are ignored: one line each in the journal, nothing
# sent to the card (its line trace holds no write frame), and a flood of them
# gives no more than the journal's limit of lines.
# usage: bad_payloads_test.sh SERVICE WORK_DIR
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
serve_the_traced_card guard

head -c 1048576 /dev/zero | tr '\0' 'O' >"$work/megabyte"
printf 'O\377\376N' >"$work/invalid-utf8"

# One refused payload and the line the journal has for it.
refused_row() {
  local name=$1 topic=$2 line=$3 payload=$4
  begin_case "$name"
  case $payload in
    @*) publish_by "relaycard/guard/$topic" -f "$work/${payload#@}" ;;
    -) publish_by "relaycard/guard/$topic" -n ;;
    *) publish "relaycard/guard/$topic" "$payload" ;;
  esac
  await_journal "$line" "$name"
}
run_cases refused_row 4 \
  "lower case|relay/1/set|ignored 'on' on relaycard/guard/relay/1/set: not ON or OFF|on" \
  "a digit|relay/1/set|ignored '1' on relaycard/guard/relay/1/set: not ON or OFF|1" \
  "an empty message|relay/2/set|ignored an empty payload on relaycard/guard/relay/2/set: not ON or OFF|-" \
  "a megabyte|relay/3/set|... (1048576 bytes)' on relaycard/guard/relay/3/set: not ON or OFF|@megabyte" \
  "invalid UTF-8|relay/1/set|ignored 'O\\xFF\\xFEN' on relaycard/guard/relay/1/set: not ON or OFF|@invalid-utf8" \
  "a byte of 256|outputs/set|ignored '256' on relaycard/guard/outputs/set: a byte is 0 to 255|256" \
  "a relay the card does not have|relay/4/set|ignored 'ON' on relaycard/guard/relay/4/set: the card has relays 1 to 3 only|ON"

begin_case "a flood"
for ((i = 0; i < 200; i++)); do echo on; done |
  publish_by relaycard/guard/relay/1/set -l
sleep 1
lines=$(grep -c "ignored" "$work/service.log")
[ "$lines" -le 10 ] || fail "$lines lines in the journal for 207 refused payloads, more than its limit of 10 in 10 s"
kill -0 "$service_pid" || fail "relaycard-mqtt did not live through the flood"
[ "$(retained relaycard/guard/availability)" = online ] || fail "the card is not online after the flood"
stop_service TERM 0

begin_case "nothing sent to the card"
writes=$(i2c_frames "$trace" | grep -c "Data write" || true)
[ "$writes" = 0 ] || fail "$writes write frames reached the card"
echo "207 refused payloads, $lines lines in the journal, no write frame on the bus"
