#!/usr/bin/env bash
# A command published retained (mosquitto_pub -r, or a Home Assistant switch
# set to retain) stays on the broker, which hands it over again at every
# subscription: at each start of relaycard-mqtt and each reconnection. It is
# never carried out (the card's line trace holds no write frame for it), and
# the journal says how to clear it; commands sent as Home Assistant sends
# them, not retained, are carried out as ever.
# usage: retained_commands_test.sh SERVICE WORK_DIR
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

# usage: leave_retained_commands - what a client left on the broker.
leave_retained_commands() {
  publish_by relaycard/shed/outputs/set -r -m 0
  publish_by relaycard/shed/relay/2/set -r -m OFF
}

# usage: writes_on_the_card COUNT WHAT
writes_on_the_card() {
  local writes
  writes=$(i2c_frames "$trace" | grep -c "Data write" || true)
  [ "$writes" = "$1" ] || fail "$2: $writes write frames reached the card, not $1"
}

begin_case "retained commands on the broker when the service starts"
start_broker
leave_retained_commands
serve_the_traced_card shed
await_journal "ignored '0' on relaycard/shed/outputs/set: a retained command" "the retained outputs"
await_journal "ignored 'OFF' on relaycard/shed/relay/2/set: a retained command" "the retained relay 2"
journal_says "mosquitto_pub -r -n -t 'relaycard/shed/outputs/set'" || fail "the journal does not say how to clear it"
await_retained relaycard/shed/outputs/state 255 "the card as it was"
writes_on_the_card 0 "retained commands at start"

begin_case "a command not retained, as Home Assistant sends it"
publish relaycard/shed/relay/1/set OFF
await_retained relaycard/shed/outputs/state 254 "relay 1 off"
[ "$(latched "$trace")" = FE ] || fail "the card latched '$(latched "$trace")', not FE"

begin_case "the retained commands handed over again on a reconnection"
stop_broker
start_broker
leave_retained_commands
await_retained relaycard/shed/availability online "the broker came back"
await_retained relaycard/shed/outputs/state 254 "the card as it was"
await '[' "$(grep -c "ignored '0' on relaycard/shed/outputs/set" "$work/service.log")" = 2 ']' ||
  fail "the retained outputs were not handed over and ignored again on the reconnection"
writes_on_the_card 1 "retained commands after a reconnection"
[ "$(latched "$trace")" = FE ] || fail "the card latched '$(latched "$trace")', not FE"
stop_service TERM 0
echo "retained commands never carried out, at start or on a reconnection; the one live command was"
