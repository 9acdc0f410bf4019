#!/usr/bin/env bash
# Without a display the program says so in one line, with how to run it, and
# exits non-zero without crashing (Qt would abort): with DISPLAY unset; with
# DISPLAY naming a local X server, or one over TCP (what a dropped ssh -X
# leaves), that is not there, or naming nothing at all; with WAYLAND_DISPLAY
# naming a compositor that is not there, with or without DISPLAY, or a socket
# that takes connections but speaks no Wayland; with QT_QPA_PLATFORM choosing
# xcb or wayland where neither is there, in any case and with options.
# usage: no_display_test.sh RELAYCARD
# shellcheck disable=SC2154  # take_arguments sets the variables it names
set -uo pipefail
# shellcheck source-path=SCRIPTDIR source=../../support/test_script.sh
source "$(dirname "$0")/../../support/test_script.sh"
# shellcheck source-path=SCRIPTDIR source=../../support/program_start.sh
source "$(dirname "$0")/../../support/program_start.sh"
take_arguments program -- "$@"

command -v python3 >/dev/null || { echo "SKIP: python3 is not installed"; exit 77; }

# A display that cannot exist while the test runs, whatever else runs on the
# machine: the test holds its lock file, which every X server takes before it
# listens, its abstract socket name and its TCP port on the loopback addresses
# without listening, so a connection there is refused; and no socket file of
# that number is there.
coproc DISPLAY_HOLDER {
  exec python3 -c '
import errno, os, random, socket, sys
def hold_tcp(port):
    held = []
    for family, host in ((socket.AF_INET, "127.0.0.1"), (socket.AF_INET6, "::1")):
        try:
            tcp = socket.socket(family, socket.SOCK_STREAM)
            tcp.bind((host, port))
        except OSError as e:
            tcp.close()
            if e.errno == errno.EADDRINUSE:
                raise
            continue  # no such address here
        held.append(tcp)
    return held
start = random.randrange(1000, 30000)
for n in range(start, start + 500):
    lock = "/tmp/.X%d-lock" % n
    try:
        fd = os.open(lock, os.O_WRONLY | os.O_CREAT | os.O_EXCL, 0o444)
    except OSError:
        continue
    held = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    try:
        held.bind(b"\0/tmp/.X11-unix/X%d" % n)
        if os.path.exists("/tmp/.X11-unix/X%d" % n):
            raise OSError("a socket file is there")
        held_tcp = hold_tcp(6000 + n)
    except OSError:
        os.close(fd)
        os.unlink(lock)
        held.close()
        continue
    os.write(fd, b"%10d\n" % os.getpid())
    os.close(fd)
    print(n, flush=True)
    sys.stdin.read()
    os.unlink(lock)
    sys.exit(0)
sys.exit(1)
'
}
absent=""
read -r number <&"${DISPLAY_HOLDER[0]}" && absent=":$number"
[ -n "$absent" ] || { echo "found no display number to hold"; exit 1; }
# A runtime directory with no compositor's socket in it.
no_compositor=$(mktemp -d)
# A socket that takes connections and says nothing: no compositor, though it
# is where one would be.
silent="$no_compositor/silent"
python3 -c 'import socket, sys, time; s = socket.socket(socket.AF_UNIX); s.bind(sys.argv[1]); s.listen(8); time.sleep(120)' \
  "$silent" &
silent_pid=$!
for _ in $(seq 100); do [ -S "$silent" ] && break; sleep 0.1; done
# Closing its standard input lets the holder go, and it takes its lock along.
trap 'exec {DISPLAY_HOLDER[1]}>&-; wait "$DISPLAY_HOLDER_PID"; kill "$silent_pid"; rm -rf "$no_compositor"' EXIT

check() {
  local what=$1
  shift
  local stderr status
  stderr=$(as_a_user "$@" COM2=sim -- timeout 30 "$program" 2>&1 >/dev/null)
  status=$?
  wrong() {
    echo "$what: $1"
    echo "exit status $status, standard error:"
    echo "$stderr"
    exit 1
  }
  [ "$status" -ne 0 ] || wrong "the program exited 0 without a display"
  [ "$status" -lt 124 ] || wrong "the program crashed or hung"
  [ "$(printf '%s\n' "$stderr" | wc -l)" -eq 1 ] || wrong "expected one line on standard error"
  case "$stderr" in
    *"no display"*xvfb-run*) ;;
    *) wrong "the line does not say that there is no display and how to run it" ;;
  esac
  # says: the words of the reason, where a case names them
  [ -z "${says:-}" ] || [[ $stderr == *"$says"* ]] || wrong "the line does not say: $says"
  echo "$what: exit status $status, \"$stderr\""
}

says="(DISPLAY and WAYLAND_DISPLAY are unset)" check "DISPLAY unset" -u DISPLAY
check "DISPLAY=$absent, no server" DISPLAY="$absent"
check "DISPLAY=localhost$absent, no server" DISPLAY="localhost$absent"
check "DISPLAY=nonsense" DISPLAY=nonsense
check "WAYLAND_DISPLAY=wayland-99, no compositor, DISPLAY unset" -u DISPLAY WAYLAND_DISPLAY=wayland-99 \
  XDG_RUNTIME_DIR="$no_compositor"
check "WAYLAND_DISPLAY=wayland-99 and DISPLAY=$absent, neither there" WAYLAND_DISPLAY=wayland-99 \
  XDG_RUNTIME_DIR="$no_compositor" DISPLAY="$absent"
check "WAYLAND_DISPLAY a socket that speaks no Wayland, DISPLAY unset" -u DISPLAY WAYLAND_DISPLAY="$silent"
check "QT_QPA_PLATFORM=wayland on a socket that speaks no Wayland" -u DISPLAY QT_QPA_PLATFORM=wayland \
  WAYLAND_DISPLAY="$silent"
check "QT_QPA_PLATFORM=xcb, DISPLAY unset" -u DISPLAY QT_QPA_PLATFORM=xcb
check "QT_QPA_PLATFORM=xcb, DISPLAY=$absent, no server" DISPLAY="$absent" QT_QPA_PLATFORM=xcb
says="(QT_QPA_PLATFORM=wayland;xcb, and wayland: no Wayland compositor answers on WAYLAND_DISPLAY=wayland-99; xcb: DISPLAY is unset)" \
  check "QT_QPA_PLATFORM=wayland;xcb, neither there" -u DISPLAY QT_QPA_PLATFORM="wayland;xcb" \
  XDG_RUNTIME_DIR="$no_compositor" WAYLAND_DISPLAY=wayland-99
# Qt takes a platform's name in any case, and its options after a colon.
says="(QT_QPA_PLATFORM=XCB:nograb, and DISPLAY is unset)" check "QT_QPA_PLATFORM=XCB:nograb, DISPLAY unset" \
  -u DISPLAY QT_QPA_PLATFORM=XCB:nograb
# A socket named by its path needs no runtime directory.
says="(the socket of WAYLAND_DISPLAY=$silent takes connections but speaks no Wayland, and DISPLAY is unset)" \
  check "WAYLAND_DISPLAY a path to a socket that speaks no Wayland, XDG_RUNTIME_DIR unset" -u DISPLAY \
  -u XDG_RUNTIME_DIR WAYLAND_DISPLAY="$silent"
exit 0
