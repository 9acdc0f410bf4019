# shellcheck shell=bash
# Sourced by the MQTT tests: a Mosquitto broker of the test's own on a free
# localhost port, relaycard-mqtt started against it, and the other side
# (mosquitto_pub, mosquitto_sub) with bounded waits. It brings the shared
# test header, program start and trace reading with it; $work is the
# sourcing test's.
# shellcheck disable=SC2154  # work is the sourcing test's
session_here=$(dirname "${BASH_SOURCE[0]}")
# shellcheck source-path=SCRIPTDIR source=../support/test_script.sh
source "$session_here/../support/test_script.sh"
# shellcheck source-path=SCRIPTDIR source=../support/program_start.sh
source "$session_here/../support/program_start.sh"
# shellcheck source-path=SCRIPTDIR source=../support/trace_reading.sh
source "$session_here/../support/trace_reading.sh"

broker_pid=
service_pid=
broker_port=
broker_user=relays
broker_password=
broker_options=()

user_dir=
tidy_up_session() {
  if [ -n "$service_pid" ]; then
    kill -KILL "$service_pid" 2>/dev/null || true
    wait "$service_pid" 2>/dev/null || true
  fi
  [ -z "$broker_pid" ] || stop_broker
  [ -z "$user_dir" ] || rm -rf "$user_dir"
}

# usage: make_user_dir
# user_dir: a directory that a user other than root can reach, whatever the
# build tree's own permissions (a clone under /root is closed to others);
# removed at the test's end.
make_user_dir() {
  user_dir=$(mktemp -d "${TMPDIR:-/tmp}/relaycard-mqtt-user.XXXXXX")
  chmod 755 "$user_dir"
}
trap tidy_up_session EXIT

require_broker() {
  local tool
  for tool in mosquitto mosquitto_pub mosquitto_sub mosquitto_passwd python3; do
    if ! command -v "$tool" >/dev/null; then
      echo "$tool is not installed"
      exit 77
    fi
  done
}

# A TCP port nobody listens on now.
free_port() {
  python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'
}

# usage: await CONDITION_COMMAND... (up to 10 s, in tenths)
await() {
  local i
  for ((i = 0; i < 100; i++)); do
    "$@" && return 0
    sleep 0.1
  done
  return 1
}

broker_listens() {
  (exec 3<>"/dev/tcp/127.0.0.1/$broker_port") 2>/dev/null
}

# usage: make_broker_user
# The password file the broker checks and the one the service reads.
make_broker_user() {
  broker_password=$(od -An -N12 -tx1 /dev/urandom | tr -d ' \n')
  : >"$work/broker.passwd"
  mosquitto_passwd -b "$work/broker.passwd" "$broker_user" "$broker_password"
  printf '%s\n' "$broker_password" >"$work/service.password"
  chmod 600 "$work/service.password"
}

# usage: start_broker [CONFIG_LINE...]
# On $broker_port (a free one unless set), users from make_broker_user, nothing
# kept across restarts. The lines go into its listener's section.
# shellcheck disable=SC2120  # most brokers take no extra line
start_broker() {
  [ -n "$broker_port" ] || broker_port=$(free_port)
  [ -s "$work/broker.passwd" ] || make_broker_user
  {
    # As the test's own user, which owns the work directory (as root it would turn mosquitto).
    echo "user $(id -un)"
    echo "persistence false"
    echo "log_dest file $work/broker.log"
    echo "log_type all"
    echo "per_listener_settings true"
    echo "listener $broker_port 127.0.0.1"
    echo "allow_anonymous false"
    echo "password_file $work/broker.passwd"
    printf '%s\n' "$@"
  } >"$work/broker.conf"
  show_on_failure "$work/broker.log"
  mosquitto -c "$work/broker.conf" 2>>"$work/broker.log" &
  broker_pid=$!
  await broker_listens || fail "mosquitto did not listen on port $broker_port within 10 s"
}

stop_broker() {
  kill -TERM "$broker_pid" 2>/dev/null || true
  wait "$broker_pid" 2>/dev/null || true
  broker_pid=
}

# usage: broker_client_options (the mosquitto_pub/_sub options that reach it)
client_options() {
  broker_options=(-h 127.0.0.1 -p "$broker_port" -u "$broker_user" -P "$broker_password" "${tls_client_options[@]}")
}
tls_client_options=()

# usage: publish TOPIC PAYLOAD
publish() {
  publish_by "$1" -m "$2"
}

# usage: publish_by TOPIC mosquitto_pub_OPTION... (-f FILE, -n, -l)
publish_by() {
  client_options
  local topic=$1
  shift
  mosquitto_pub "${broker_options[@]}" -q 1 -t "$topic" "$@"
}

# usage: retained TOPIC - the payload the broker holds for TOPIC, or nothing.
retained() {
  client_options
  mosquitto_sub "${broker_options[@]}" -t "$1" -C 1 -W 1 --retained-only 2>/dev/null || true
}

retained_is() {
  [ "$(retained "$1")" = "$2" ]
}

# usage: await_retained TOPIC PAYLOAD WHAT
await_retained() {
  await retained_is "$1" "$2" || fail "$3: $1 is '$(retained "$1")' after 10 s, not '$2'"
}

# usage: write_service_config NAME [KEY = VALUE...]
write_service_config() {
  local name=$1
  shift
  {
    echo "host = 127.0.0.1"
    echo "port = $broker_port"
    echo "username = $broker_user"
    echo "password-file = $work/service.password"
    echo "name = $name"
    printf '%s\n' "$@"
  } >"$work/service.conf"
}

# usage: start_service SERVICE [SETTING...] [-- ARG...]
# relaycard-mqtt with --config $service_config ($work/service.conf unless
# set), its words in
# $work/service.log; SETTINGs (NAME=VALUE) go to its environment. It runs
# under the command in service_runner when there is one (setpriv ...).
service_runner=()
service_config=
start_service() {
  local service=$1 settings=() args=()
  shift
  while [ "$#" -gt 0 ] && [ "$1" != "--" ]; do
    settings+=("$1")
    shift
  done
  [ "$#" -eq 0 ] || { shift; args=("$@"); }
  show_on_failure "$work/service.log"
  as_a_user --exec "${settings[@]}" -- "${service_runner[@]}" "$service" --config "${service_config:-$work/service.conf}" "${args[@]}" \
    >>"$work/service.log" 2>&1 &
  service_pid=$!
}

# usage: serve_the_traced_card NAME [KEY = VALUE...]
# The service as NAME on the simulated card, its line trace in $trace (the
# card's own record of what it latched), once it says it is online.
trace=
serve_the_traced_card() {
  write_service_config "$@"
  trace="$work/card.vcd"
  start_service "$service" COM2=sim "COM2_TRACE=$trace"
  await_retained "relaycard/$1/availability" online "COM2 open and the card answered"
}

# usage: stop_service SIGNAL STATUS [TENTHS]
# The signal, then the service ended within TENTHS tenths of a second (100
# unless given) with exit status STATUS.
stop_service() {
  local signal=$1 expected=$2 tenths=${3:-100} status=0 i
  kill "-$signal" "$service_pid"
  for ((i = 0; i < tenths; i++)); do
    kill -0 "$service_pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -0 "$service_pid" 2>/dev/null && fail "relaycard-mqtt still runs $((tenths / 10)) s after $signal"
  wait "$service_pid" || status=$?
  service_pid=
  [ "$status" = "$expected" ] || fail "relaycard-mqtt ended with exit status $status after $signal, not $expected"
}

# usage: journal_says TEXT (a fixed string in the service's words)
journal_says() {
  grep -q -F -- "$1" "$work/service.log"
}

# usage: await_journal TEXT WHAT
await_journal() {
  await journal_says "$1" || fail "$2: relaycard-mqtt did not say '$1' within 10 s"
}

# usage: latched TRACE - the last data byte written to the card, as sigrok-cli
# decodes the line trace ("05"), or nothing.
latched() {
  i2c_data_bytes "$1" | awk '{ print $NF }'
}
