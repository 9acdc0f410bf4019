#!/usr/bin/env bash
# The tests' Xvfb keeps its state when its last client leaves. An X server
# that resets then turns away a client that connects meanwhile, as a program
# does that starts just as a lookup ends; a reset also clears the root
# window's properties, which is what is looked at here.
# usage: xvfb_session_test.sh WORK_DIR
# Exit 77 when Xvfb is not installed.
set -euo pipefail
work=$1

# shellcheck source-path=SCRIPTDIR source=xvfb_session.sh
source "$(dirname "$0")/xvfb_session.sh"
require_xvfb_and xprop

rm -rf "$work"
mkdir -p "$work"
start_xvfb "$work" || { echo "Xvfb did not start: $(cat "$work/xvfb.log")"; exit 1; }

# xprop is the only client: the server is left with none when it ends.
xprop -root -f RELAYCARD_MARK 8s -set RELAYCARD_MARK kept
for _ in 1 2 3; do
  sleep 0.2
  read_back=$(xprop -root RELAYCARD_MARK 2>&1)
  [ "$read_back" = 'RELAYCARD_MARK(STRING) = "kept"' ] || { echo "the server reset after its last client left: $read_back"; exit 1; }
done
echo "the server kept its state after its last client left, three times"

# Form1's controls are found by caption, in the form's layout: a group box's
# controls stand within it.
for found in "Relais 1=72 40" "Relais 3=72 88" "Send Byte zur Relaiskarte=88 132" "Timer OFF=88 196" "no such control="; do
  [ "$(control_middle "${found%%=*}")" = "${found#*=}" ] ||
    { echo "control_middle \"${found%%=*}\" says \"$(control_middle "${found%%=*}")\", not \"${found#*=}\""; exit 1; }
done
[ "$(form_client_size)" = "185 216" ] || { echo "form_client_size says $(form_client_size)"; exit 1; }
echo "Form1's controls are found by caption in its layout"
