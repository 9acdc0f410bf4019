#!/usr/bin/env bash
# What relaycard-mqtt refuses: a NAME that cannot stand in a topic, or a
# password file it cannot read, at start, with words and exit status 64,
# before it touches COM2 or the broker; a broker whose certificate is not
# signed by the CA it was given, or by none in the system's store; and a wrong
# password. The right CA file gets it online over TLS, and with no NAME given
# its topics are under the host name.
# usage: refused_test.sh SERVICE WORK_DIR
# shellcheck disable=SC2154  # take_arguments sets the variables it names
set -euo pipefail
here=$(dirname "$0")
# shellcheck source-path=SCRIPTDIR source=broker_session.sh
source "$here/broker_session.sh"
take_arguments service work -- "$@"
fresh_dir "$work"
require_broker
command -v openssl >/dev/null || { echo "openssl is not installed"; exit 77; }

# One NAME, the words said for it, and nothing opened.
refused_name_row() {
  local case_name=$1 words=$2 name=$3
  begin_case "NAME $case_name"
  local status=0
  printf 'name = %s\nport = 1\n' "$name" >"$work/bad-name.conf"
  COM2_TRACE="$work/never.vcd" as_a_user -- "$service" --config "$work/bad-name.conf" >"$work/refused.log" 2>&1 ||
    status=$?
  show_on_failure "$work/refused.log"
  [ "$status" = 64 ] || fail "exit status $status, not 64"
  grep -q -F -- "$words" "$work/refused.log" || fail "it did not say '$words'"
  [ "$(wc -l <"$work/refused.log")" = 1 ] || fail "more than one line"
  [ ! -e "$work/never.vcd" ] || fail "COM2 was opened"
}
run_cases refused_name_row 3 \
  "with +|holds '+', which MQTT topics reserve|a+b" \
  "#|holds '#', which MQTT topics reserve|#" \
  "with /|holds '/', which MQTT topics reserve|lab/3" \
  "with a tab|holds a control character|lab$(printf '\t')3" \
  "with an escape|holds a control character|lab$(printf '\033')[2J"

begin_case "a flag on the command line given a password"
status=0
as_a_user -- "$service" --password secret >"$work/refused.log" 2>&1 || status=$?
[ "$status" = 64 ] || fail "exit status $status for --password, not 64"

begin_case "a password file that cannot be read"
status=0
printf 'username = relays\npassword-file = %s\n' "$work/no-such.password" >"$work/no-password.conf"
as_a_user -- "$service" --config "$work/no-password.conf" >"$work/refused.log" 2>&1 || status=$?
[ "$status" = 64 ] || fail "exit status $status, not 64"
grep -q -F "password file $work/no-such.password cannot be read: No such file or directory" "$work/refused.log" ||
  fail "it did not say why the password file cannot be read"

begin_case "a config file this user cannot read"
# As a normal user when the test runs as root, who reads every file.
make_user_dir
cp "$service" "$user_dir/"
printf 'host = 127.0.0.1\n' >"$user_dir/mqtt.conf"
chmod 000 "$user_dir/mqtt.conf"
runner=()
[ "$(id -u)" != 0 ] || runner=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
status=0
"${runner[@]}" "$user_dir/relaycard-mqtt" --config "$user_dir/mqtt.conf" >"$work/refused.log" 2>&1 || status=$?
[ "$status" = 64 ] || fail "exit status $status, not 64"
grep -q -F "config file $user_dir/mqtt.conf cannot be read: Permission denied - let the user this runs as read it" \
  "$work/refused.log" || fail "it did not say why the config file cannot be read"

begin_case "--version"
[ "$(as_a_user -- "$service" --version)" = "relaycard-mqtt $(head -n 1 "$here/../../VERSION")" ] ||
  fail "--version says '$(as_a_user -- "$service" --version)'"

begin_case "TLS"
# A CA of the test's own signs the broker's certificate; another CA signs nothing.
openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj "/CN=relaycard test CA" \
  -keyout "$work/ca.key" -out "$work/ca.pem" 2>/dev/null
openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj "/CN=another CA" \
  -keyout "$work/other-ca.key" -out "$work/other-ca.pem" 2>/dev/null
openssl req -newkey rsa:2048 -nodes -subj "/CN=127.0.0.1" -keyout "$work/server.key" -out "$work/server.csr" 2>/dev/null
printf 'subjectAltName = IP:127.0.0.1, DNS:localhost\n' >"$work/server.ext"
openssl x509 -req -in "$work/server.csr" -CA "$work/ca.pem" -CAkey "$work/ca.key" -CAcreateserial -days 2 \
  -extfile "$work/server.ext" -out "$work/server.pem" 2>/dev/null
chmod 644 "$work/server.key"
start_broker "cafile $work/ca.pem" "certfile $work/server.pem" "keyfile $work/server.key"
tls_client_options=(--cafile "$work/ca.pem")

# One CA setting, and whether the service got online over TLS.
tls_row() {
  local case_name=$1 outcome=$2 setting=$3
  begin_case "TLS, $case_name"
  write_service_config tls "$setting"
  : >"$work/service.log"
  start_service "$service" COM2=sim
  if [ "$outcome" = online ]; then
    await_retained relaycard/tls/availability online "the right CA"
  else
    await_journal "certificate verify failed" "$case_name"
    sleep 1
    [ -z "$(retained relaycard/tls/availability)" ] || fail "it got through to the broker"
    journal_says "trying again in" || fail "it does not try again"
  fi
  stop_service TERM 0
}
begin_case "NAME is the host name unless given"
write_service_config unused "ca-file = $work/ca.pem"
sed -i '/^name = /d' "$work/service.conf"
: >"$work/service.log"
start_service "$service" COM2=sim
await_retained "relaycard/$(hostname)/availability" online "no NAME given"
stop_service TERM 0

begin_case "a wrong password"
write_service_config tls "ca-file = $work/ca.pem" "password-file = $work/wrong.password"
echo "not-$broker_password" >"$work/wrong.password"
: >"$work/service.log"
start_service "$service" COM2=sim
await_journal "broker refused the connection: Connection Refused: not authorised" "a wrong password"
await_journal "trying again in 2 s" "a wrong password, tried again"
[ -z "$(retained relaycard/tls/availability)" ] || fail "it got through to the broker with a wrong password"
stop_service TERM 0

run_cases tls_row 3 \
  "another CA|refused|ca-file = $work/other-ca.pem" \
  "the system's CA store|refused|tls = yes" \
  "the CA that signed the broker's certificate|online|ca-file = $work/ca.pem"
echo "bad NAMEs refused at start; the broker's certificate checked against the CA given, or the system's"
