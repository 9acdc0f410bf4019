#!/usr/bin/env bash
# The real program as a screen reader reads it, through AT-SPI: on a display
# and a session bus of the test's own, the accessibility bus started from it
# as on a desktop, the program with Qt's accessibility on. screen_reader.py
# reads the tree, ticks relays 1 and 3 and presses the send button through
# the action interface, and checks what a reader hears; then the program is
# ended and must end with exit status 0.
# usage: screen_reader_test.sh RELAYCARD WORK_DIR
# Exit 77 when Xvfb is not installed.
# shellcheck disable=SC2154  # take_arguments sets the variables it names
set -euo pipefail
# shellcheck source-path=SCRIPTDIR source=../../support/xvfb_session.sh
source "$(dirname "$0")/../../support/xvfb_session.sh"
take_arguments program work -- "$@"
require_xvfb_and dbus-daemon
# The client is Debian's pyatspi, for Debian's own interpreter.
python=/usr/bin/python3
"$python" -c 'import pyatspi' 2>/dev/null || { echo "python3-pyatspi is not installed"; exit 1; }
[ -x /usr/libexec/at-spi-bus-launcher ] || { echo "at-spi2-core is not installed"; exit 1; }

fresh_dir "$work"
show_on_failure "$work/program.log" "the program's output"
show_on_failure "$work/bus.log" "the session bus's"

must_start_xvfb "$work"
start_session_bus "$work" || fail "the session bus did not start"

start_program "$work/program.log" COM2=sim QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 -- "$program"

# Bounded, whatever the bus does: the client waits 20 s at most for each thing it waits for.
status=0
timeout -k 5 90 "$python" "$(dirname "$0")/screen_reader.py" "$(basename "$program")" || status=$?
[ "$status" -eq 0 ] || fail "the screen reader's check failed (status $status)"

# Ended as a session ends it: SIGTERM closes the window as its close box
# would. (A close request through X may wait in Qt's xcb layer until some
# other X event comes, which nothing here sends.)
kill -TERM "$program_pid"
expect_exit 0 SIGTERM
echo "SIGTERM closed the window and ended the program with exit status 0"
