#!/usr/bin/env bash
# The real program as a blind user hears it, with Orca itself: on a display
# and a session bus of the test's own, the accessibility bus started from
# it, speech-dispatcher on espeak-ng with its sound sent nowhere, and Orca's
# debug file as the record of what it speaks (kept line by line through a
# pty, speech_record.py), and openbox for Alt+Tab and Alt+F4. Keys come
# from xdotool, as a user types them.
# The test requires the lines Orca speaks: the main window's round by Tab
# (names, roles, states), the send button answered with what the card did,
# "counting started" and "counting stopped", the panel's parts by Tab with
# their readings, the focused part's changes while counting, at most one
# utterance per frame and never an older value after a newer one (counted
# over 10 s), a new frame spoken on the focused last frame, and Alt+F4 on
# the panel refused with its reason.
# usage: screen_reader_orca_test.sh RELAYCARD WORK_DIR
# Exit 77 when Xvfb is not installed.
# shellcheck disable=SC2154  # take_arguments sets the variables it names
set -euo pipefail
# shellcheck source-path=SCRIPTDIR source=../../support/xvfb_session.sh
source "$(dirname "$0")/../../support/xvfb_session.sh"
take_arguments program work -- "$@"
require_xvfb_and dbus-daemon xdotool orca speech-dispatcher openbox
espeak_module=/usr/lib/speech-dispatcher-modules/sd_espeak-ng
[ -x "$espeak_module" ] || { echo "speech-dispatcher-espeak-ng is not installed"; exit 1; }

fresh_dir "$work"
show_on_failure "$work/spoken" "what Orca spoke"
show_on_failure "$work/program.log" "the program's output"
show_on_failure "$work/orca.log" "Orca's output"

must_start_xvfb "$work"
start_session_bus "$work" || fail "the session bus did not start"

# Orca and speech-dispatcher read their settings from a home of the test's
# own; GSettings keeps Orca's in memory.
export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config XDG_DATA_HOME=$work/home/.local/share
export XDG_CACHE_HOME=$work/home/.cache GSETTINGS_BACKEND=memory
mkdir -p "$XDG_CONFIG_HOME/speech-dispatcher" "$work/speech-dispatcher-logs" "$work/orca-settings"
cat >"$XDG_CONFIG_HOME/speech-dispatcher/speechd.conf" <<CONF
AudioOutputMethod "libao"
DefaultModule espeak-ng
LogDir "$work/speech-dispatcher-logs"
CONF
# libao's null device: the speech goes nowhere, and no sound card is needed.
echo "default_driver=null" >"$HOME/.libao"

# A window manager, so that Alt+Tab and Alt+F4 do what they do on a desktop.
openbox --sm-disable >"$work/openbox.log" 2>&1 &
track_pid "$!"
window_manager_up() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
wait_for 50 window_manager_up || fail "openbox did not come up: $(cat "$work/openbox.log")"

/usr/bin/python3 "$(dirname "$0")/speech_record.py" "$work/debug-pty" "$work/orca.debug" &
track_pid "$!"
wait_for 50 test -s "$work/debug-pty" || fail "the pty for Orca's debug file did not come"

start_program "$work/program.log" COM2=sim QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 -- "$program"
form=$(find_window '^Form1$') || fail "no window named Form1 came up"
panel=$(find_window '^Relay card \(simulated\)$') || fail "the panel did not come up"

# Orca will not start beside any other Orca of the same user (it looks with
# pgrep): another test's, or the desktop's of whoever runs the tests. In a
# PID namespace of its own it sees none, and what it starts there
# (speech-dispatcher) ends with it. Where namespaces are not to be had, it
# runs as it is.
orca_alone=()
if unshare --pid --fork --mount-proc --kill-child true 2>/dev/null; then
  orca_alone=(unshare --pid --fork --mount-proc --kill-child)
fi
"${orca_alone[@]}" orca --debug-file "$(cat "$work/debug-pty")" -u "$work/orca-settings" >"$work/orca.log" 2>&1 &
orca_pid=$!
track_pid "$orca_pid"

# What Orca spoke so far, one utterance a line.
spoken_lines() {
  sed -nE "s/^.* - SPEECH OUTPUT: '(.*)' ?\{.*$/\1/p" "$work/orca.debug" | tee "$work/spoken"
}

# Utterances up to here have been heard; heard looks after them.
heard_count=0

# usage: heard REGEX [TENTHS]
# Waits up to TENTHS tenths of a second (50 unless given) for an utterance
# after the ones heard so far that matches REGEX (all of it); the ones up
# to it count as heard, and heard_line is the one that matched. The test
# fails when none comes.
heard_line=
heard() {
  local regex=$1 tenths=${2:-50} found
  for _ in $(seq "$tenths"); do
    found=$(spoken_lines | tail -n +"$((heard_count + 1))" | grep -nxE -m 1 -- "$regex" || true)
    if [ -n "$found" ]; then
      heard_count=$((heard_count + ${found%%:*}))
      heard_line=${found#*:}
      return 0
    fi
    sleep 0.1
  done
  fail "Orca did not say '$regex' (after utterance $heard_count)"
}

# usage: press KEY REGEX...
# The key, then each REGEX heard in turn.
press() {
  local key=$1
  shift
  xdotool key "$key"
  local regex
  for regex in "$@"; do heard "$regex"; done
}

heard 'Screen reader on\.' 200
# As a user's click on it does.
xdotool windowactivate --sync "$form"
heard 'Form1 frame\.'
heard 'Send Byte zur Relaiskarte push button\.'

echo "the main window's round by Tab, relays 1 and 3 ticked on the way"
press Tab 'tab ' 'Byte für Relaiskarte panel\.' 'Relais 1 check box not checked\.'
press space 'space ' 'checked'
press Tab 'tab ' 'Relais 2 check box not checked\.'
press Tab 'tab ' 'Relais 3 check box not checked\.'
press space 'space ' 'checked'
press Tab 'tab ' 'Timer ON push button\.'
press Tab 'tab ' 'Timer OFF push button\.'
press Tab 'tab ' 'Send Byte zur Relaiskarte push button\.'

echo "the send button is answered with what the card did"
press space 'space ' 'relays 1 and 3 on, acknowledged\.'

echo "Timer ON is answered, then the panel is read while it counts"
press shift+Tab 'Timer OFF push button\.'
press shift+Tab 'Timer ON push button\.'
press space 'space ' 'counting started\.'
xdotool key alt+Tab
heard 'Relay card \(simulated\) frame\.'
heard 'outputs 0x[0-9A-F]{2}: .*\.'

counted_from=$heard_count
sleep 10
values=$(spoken_lines | tail -n +"$((counted_from + 1))" | sed -nE 's/^outputs 0x([0-9A-F]{2}): .*\.$/\1/p')
others=$(spoken_lines | tail -n +"$((counted_from + 1))" | grep -cvE '^outputs 0x[0-9A-F]{2}: .*\.$' || true)
heard_count=$(spoken_lines | wc -l)
[ "$others" -eq 0 ] || fail "while the outputs had the focus, Orca said $others other things"
count=$(echo "$values" | grep -c . || true)
first=$((16#$(echo "$values" | head -n 1)))
last=$((16#$(echo "$values" | tail -n 1)))
frames=$((last - first + 1))
echo "in 10 s of counting Orca spoke the outputs $count times, for $frames frames (0x$(echo "$values" | head -n 1) to 0x$(echo "$values" | tail -n 1))"
[ "$count" -ge 10 ] || fail "Orca spoke the focused outputs $count times in 10 s of counting, not once a frame"
[ "$count" -le "$frames" ] || fail "Orca spoke the outputs $count times for $frames frames"
previous=-1
for value in $values; do
  [ $((16#$value)) -gt "$previous" ] || fail "Orca spoke outputs 0x$value after a newer value"
  previous=$((16#$value))
done

echo "the panel's parts by Tab, each with its reading"
press Tab 'tab ' 'relays( [0-9,]+ and [0-9]+| all off|) ?.*\.|relay [0-9] on\.'
press Tab 'tab ' 'last byte 0x[0-9A-F]{2}, [0-9]+ frames\.'
frame_words='last frame: start, address 0x38 write, acknowledged, data 0x[0-9A-F]{2}, acknowledged, stop\.'
press Tab 'tab ' "$frame_words"
# The focused part says the next frame as it comes.
first_frame=$heard_line
heard "$frame_words" 20
[ "$heard_line" != "$first_frame" ] || heard "$frame_words" 20
[ "$heard_line" != "$first_frame" ] || fail "the focused last frame did not say a new frame: $heard_line"
press Tab 'tab ' 'outputs 0x[0-9A-F]{2}: .*\.'

echo "the panel's close is refused, and Orca says why"
xdotool key alt+F4
heard 'the relay card panel stays open while relaycard runs; it closes with Form1\.'
xwininfo -id "$panel" 2>/dev/null | grep -q 'Map State: IsViewable' || fail "the panel closed"

echo "Timer OFF is answered"
xdotool key alt+Tab
heard 'Form1 frame\.'
heard 'Timer ON push button\.'
press Tab 'tab ' 'Timer OFF push button\.'
press space 'space ' 'counting stopped\.'

kill -TERM "$program_pid"
expect_exit 0 SIGTERM
# Orca takes its time to say goodbye; its record is complete already. In its
# namespace, unshare waits for it without passing signals on, so the
# signal goes to Orca itself, and SIGKILL to unshare takes the namespace.
orca_itself=$orca_pid
[ "${#orca_alone[@]}" -eq 0 ] || orca_itself=$(pgrep -P "$orca_pid" | head -n 1)
kill -TERM "$orca_itself" 2>/dev/null || true
await_end "$orca_pid" 50 || kill -KILL "$orca_itself" "$orca_pid" 2>/dev/null || true
wait "$orca_pid" 2>/dev/null || true
if [ "${#orca_alone[@]}" -eq 0 ]; then
  # speech-dispatcher was started for Orca on this session's runtime directory.
  speechd_pid_file=$XDG_RUNTIME_DIR/speech-dispatcher/pid/speech-dispatcher.pid
  [ ! -s "$speechd_pid_file" ] || kill "$(cat "$speechd_pid_file")" 2>/dev/null || true
fi
echo "Orca spoke the main window, the card's answers and the panel's parts, once a frame while counting"
