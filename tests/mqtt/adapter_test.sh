#!/usr/bin/env bash
# COM2 that goes away or is not there: availability offline with words in
# the journal, the port tried again every few seconds, and the states
# republished from the card once it answers.
#  - a bus where no card answers (COM2=sim:empty): offline, no state;
#  - the simulated adapter vanishes in the middle of a command's read-back
#    (COM2=sim:fail-from=150): the card latched the byte, and its state comes
#    from the card read again after the port was opened anew;
#  - a pty with the modem-line stand-in's card, which relaycard-mqtt, run as
#    a normal user, may not open at first (a device's permissions, as a user
#    outside dialout meets them); once it may, the card answers, the command
#    reaches it (one that came while it was offline does not), and SIGTERM
#    gives the port back with its settings;
#  - the same pty on an adapter whose CTS is not wired: no read-back, so
#    offline, and the port left closed.
# usage: adapter_test.sh SERVICE MODEM_LINES_LIB HOLD_PTY WORK_DIR
# shellcheck disable=SC2154  # take_arguments sets the variables it names
set -euo pipefail
here=$(dirname "$0")
# shellcheck source-path=SCRIPTDIR source=../support/pty_holder.sh
source "$here/../support/pty_holder.sh"
# shellcheck source-path=SCRIPTDIR source=broker_session.sh
source "$here/broker_session.sh"
take_arguments service modem_lines hold_pty work -- "$@"
fresh_dir "$work"
require_broker
[ "$(id -u)" != 0 ] || command -v setpriv >/dev/null || { echo "setpriv is not installed"; exit 77; }

start_broker

begin_case "a bus where no card answers"
write_service_config silent
start_service "$service" COM2=sim:empty
await_journal "the card on COM2 does not answer at address byte 0x71" "no card"
await_retained relaycard/silent/availability offline "no card"
[ -z "$(retained relaycard/silent/outputs/state)" ] || fail "outputs published with no card to read them from"
stop_service TERM 0

begin_case "the adapter vanishes during a command"
write_service_config vanishing
start_service "$service" COM2=sim:fail-from=150
await_retained relaycard/vanishing/availability online "COM2 open and the card answered"
publish relaycard/vanishing/outputs/set 6
await_journal "COM2 stopped answering" "the adapter vanished"
await_retained relaycard/vanishing/availability offline "the adapter vanished"
await_retained relaycard/vanishing/availability online "the port opened again"
await_retained relaycard/vanishing/outputs/state 6 "the card read again"
await_retained relaycard/vanishing/relay/2/state ON "the card read again"
stop_service TERM 0

begin_case "a pty the user may not open at first, with the modem-line stand-in's card"
start_pty_holder "$hold_pty" "$work" || fail "no pseudo-terminal to stand in for COM2"
pty=$held_pty
settings_before=$(stty -F "$pty" -g)
chmod 000 "$pty"
write_service_config workbench
# The user runs its own copy of the service and the stand-in, reads its
# config and password file, and the stand-in writes its report, all in a
# directory it can reach.
make_user_dir
cp "$service" "$modem_lines" "$work/service.password" "$user_dir/"
sed "s|^password-file = .*|password-file = $user_dir/service.password|" "$work/service.conf" >"$user_dir/service.conf"
service_config=$user_dir/service.conf
chmod 644 "$user_dir/service.conf" "$user_dir/service.password"
: >"$user_dir/card.txt"
chmod 666 "$user_dir/card.txt"
show_on_failure "$user_dir/card.txt" "what the card had"
# Root may open any device: as root the test runs the service as nobody.
[ "$(id -u)" != 0 ] || service_runner=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
start_service "$user_dir/$(basename "$service")" COM2="$pty" \
  LD_PRELOAD="$user_dir/$(basename "$modem_lines")" MODEM_LINES_PTY="$pty" MODEM_LINES_REPORT="$user_dir/card.txt" \
  ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0"
await_journal "COM2 did not open" "the pty refused to the user"
await_retained relaycard/workbench/availability offline "the pty refused to the user"
publish relaycard/workbench/relay/1/set ON
await_journal "1 command(s) not carried out: the card on COM2 is offline" "a command while the card is offline"
chmod 666 "$pty"
await_retained relaycard/workbench/availability online "the pty open to the user"
publish relaycard/workbench/outputs/set 5
await_retained relaycard/workbench/outputs/state 5 "the card read back"
if [ "$(grep -c "latched" "$user_dir/card.txt")" != 1 ] || ! grep -q -x "frame: latched 0x05" "$user_dir/card.txt"; then
  fail "the card latched other than the one 0x05"
fi
stop_service TERM 0
[ "$(stty -F "$pty" -g)" = "$settings_before" ] || fail "the pty's settings were not given back"

begin_case "an adapter whose CTS is not wired to SDA: nothing can be read back"
: >"$work/service.log"
start_service "$user_dir/$(basename "$service")" COM2="$pty" \
  LD_PRELOAD="$user_dir/$(basename "$modem_lines")" MODEM_LINES_PTY="$pty" MODEM_LINES_CTS=unwired \
  ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0"
await_journal "relaycard-mqtt needs the read-back, so it leaves COM2 closed" "CTS unwired"
await_retained relaycard/workbench/availability offline "CTS unwired"
stop_service TERM 0
[ "$(stty -F "$pty" -g)" = "$settings_before" ] || fail "the pty's settings were not given back after CTS unwired"
echo "offline while COM2 was gone or refused, online and republished from the card once it answered"
