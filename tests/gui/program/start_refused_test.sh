#!/usr/bin/env bash
# Starts that cannot show the window end with one line of the program's own,
# exit status 1, within seconds, and before COM2 is opened (opening it says
# what backs it): a screen of 8 bits a pixel (Qt's style crashes painting on
# it); an X server that refuses the authorisation (su, sudo); Qt's platform
# plugin missing, with another plugin directory named or not; too few files
# (ulimit -n 8, 10, 12: a GLib trap, or a wait for good for an X reply); no
# thread to be had (ulimit -v, and ulimit -u for a normal user: root is exempt
# from it). A soft limit of files below what
# the window needs, under a hard one above it or just at it, is raised, and
# the window runs.
# usage: start_refused_test.sh RELAYCARD QT_PLUGIN_DIR WORK_DIR    (exit 77 when Xvfb is not installed)
# shellcheck disable=SC2154  # take_arguments sets the variables it names
set -euo pipefail
# shellcheck source-path=SCRIPTDIR source=../../support/xvfb_session.sh
source "$(dirname "$0")/../../support/xvfb_session.sh"
take_arguments program plugin_dir work -- "$@"
require_xvfb_and xauth setpriv unshare
fresh_dir "$work"
chmod 755 "$work"

# Displays: a usual screen, an 8-bit one, one that takes only its cookie.
must_start_xvfb "$work" 1280x1024x24
usual=$DISPLAY
mkdir -p "$work/eight" "$work/cookie"
must_start_xvfb "$work/eight" 1280x1024x8
eight_bit=$DISPLAY
# The server takes every key in its file, whatever display it names, and
# reads the file as it starts: the key is there before.
xauth -f "$work/cookie/key" add :0 . "$(od -An -N16 -tx1 /dev/urandom | tr -d ' \n')" 2>/dev/null
Xvfb -displayfd 3 -auth "$work/cookie/key" -screen 0 1280x1024x24 -nolisten tcp -noreset \
  3>"$work/cookie/display" 2>"$work/cookie/xvfb.log" &
track_pid "$!"
wait_for 100 test -s "$work/cookie/display" || fail "the Xvfb that needs a cookie did not start"
cookie_display=":$(head -n 1 "$work/cookie/display")"
mkdir -m 755 "$work/no_plugins" "$work/offscreen_only"
# A directory of platform plugins that QT_QPA_PLATFORM_PLUGIN_PATH names: offscreen alone.
cp "$plugin_dir/platforms/libqoffscreen.so" "$work/offscreen_only/"
# Qt's runtime directory, as a login makes it: the user's own, for the user's eyes only.
mkdir -m 700 "$work/runtime"

# A user of no other test: ulimit -u counts only this one's processes.
user=$((60000 + RANDOM % 5000))
mkdir -m 700 "$work/runtime-of-user"
chown "$user" "$work/runtime-of-user"
# The sanitizers' runtime maps more than the memory limit lets in, before main.
sanitized=
ldd "$program" | grep -q 'libasan' && sanitized=yes

# usage: refused CASE DISPLAY PLATFORM HOW WORDS
# PLATFORM: QT_QPA_PLATFORM, unset when empty. HOW: "ulimit ..." run before the program; "user: ulimit ..." as a normal
# user; "no_plugins": Qt's platform plugins gone from their directory; "no_plugins, offscreen in the path": and
# QT_QPA_PLATFORM_PLUGIN_PATH naming a directory with the offscreen plugin.
refused() {
  local name=$1 display=$2 platform=$3 how=$4 words=$5 log="$work/$1.log" status=0 start lines
  begin_case "$name"
  show_on_failure "$log" "standard error"
  if [ "$sanitized" = yes ] && [[ $how == *"ulimit -v"* ]]; then
    echo "left out under the sanitizers: $name"
    return 0
  fi
  local runtime="$work/runtime"
  [[ $how != user:* ]] || runtime="$work/runtime-of-user"
  local settings=(DISPLAY="$display" XDG_RUNTIME_DIR="$runtime" XAUTHORITY="$work/none" COM2=sim)
  # LeakSanitizer looks at the end from a thread of its own, which a user with no room for one cannot have.
  [[ $how != user:* ]] || settings+=(ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0")
  [ -z "$platform" ] || settings+=(QT_QPA_PLATFORM="$platform")
  [[ $how != *"offscreen in the path"* ]] || settings+=(QT_QPA_PLATFORM_PLUGIN_PATH="$work/offscreen_only")
  local run=(env "${settings[@]}" "$program") around=()
  # shellcheck disable=SC2016  # the inner shell expands them
  case $how in
    no_plugins*) around=(unshare -m bash -c 'mount --bind "$1" "$2/platforms" && shift 2 && exec "$@"' - \
      "$work/no_plugins" "$plugin_dir") ;;
    user:*) around=(setpriv --reuid="$user" --regid="$user" --clear-groups bash -c "${how#user: }; exec \"\$@\"" -) ;;
    *) around=(bash -c "${how:-:}; exec \"\$@\"" -) ;;
  esac
  start=$SECONDS
  as_a_user -- timeout -s KILL 10 "${around[@]}" "${run[@]}" 2>"$log" >/dev/null || status=$?
  lines=$(grep -c . "$log" || true)
  if [ "$status" -ne 1 ]; then
    fail_case "exit status $status, not 1 ($((SECONDS - start)) s)"
  elif [ "$lines" -ne 1 ]; then
    fail_case "$lines lines on standard error, not one"
  elif ! grep -qF -- "$words" "$log"; then
    fail_case "standard error does not say: $words"
  else
    echo "ok $name: exit status 1 after $((SECONDS - start)) s: $(cat "$log")"
  fi
}

run_cases refused 5 \
  "eight_bit_screen|$eight_bit|||has 8 bits a pixel, and the window needs 15 or more - start the X server with a deeper screen" \
  "authorisation_refused|$cookie_display|||relaycard: the X server of DISPLAY=$cookie_display refused the connection (Authorization required, but no authorization protocol specified) - XAUTHORITY=$work/none holds no key to it" \
  "wayland_then_refused_x|$cookie_display|wayland;xcb||relaycard: QT_QPA_PLATFORM=wayland;xcb, and wayland: no Wayland compositor answers on WAYLAND_DISPLAY=wayland-0; xcb: the X server of DISPLAY=$cookie_display refused the connection" \
  "files_8|$usual||ulimit -n 8|only 8 files may be open at once (ulimit -n), and the window needs" \
  "files_10|$usual||ulimit -n 10|only 10 files may be open at once (ulimit -n)" \
  "files_12|$usual||ulimit -n 12|only 12 files may be open at once (ulimit -n)" \
  "memory_100000|$usual||ulimit -v 100000|the system refused" \
  "processes_of_a_user|$usual||user: ulimit -u 1|the system refused a thread (Resource temporarily unavailable), and the window needs one" \
  "offscreen_plugin_missing|$usual|offscreen|no_plugins|Qt's platform plugin \"offscreen\" is not installed (apt-get install libqt6gui6); installed: none" \
  "xcb_plugin_missing|$usual|xcb|no_plugins|Qt's platform plugin \"xcb\" is not installed (apt-get install libqt6gui6)" \
  "xcb_plugin_missing_offscreen_in_the_path|$usual|xcb|no_plugins, offscreen in the path|Qt's platform plugin \"xcb\" is not installed (apt-get install libqt6gui6); installed: offscreen" \
  "wayland_plugin_missing|$usual|wayland|no_plugins|Qt's platform plugin \"wayland\" is not installed (apt-get install qt6-wayland)"
# The soft limit alone (ulimit -Sn 10): raised as far as the window needs,
# under a hard limit of plenty and under one of just that many.
# usage: soft_limit_raised CASE HARD
soft_limit_raised() {
  local name=$1 hard=$2
  begin_case "$name"
  log="$work/$name.log"
  show_on_failure "$log" "the program's output"
  start_program "$log" DISPLAY="$usual" XDG_RUNTIME_DIR="$work/runtime" COM2=sim -- \
    bash -c 'ulimit -Sn 10 && ulimit -Hn "$0" && exec "$@"' "$hard" "$program"
  if ! wait_for 200 grep -q '^COM2: ' "$log"; then
    fail_case "the window program did not open COM2 under a soft limit of 10 files (hard $hard)"
  else
    kill -TERM "$program_pid"
    await_exit
    if [ "$exit_status" != 0 ]; then
      fail_case "exit status $exit_status after SIGTERM, not 0"
    elif grep -q 'files may be open' "$log"; then
      fail_case "the soft limit was refused, not raised"
    else
      echo "ok $name: the window ran under ulimit -Sn 10 -Hn $hard, status 0 after SIGTERM"
    fi
  fi
}
soft_limit_raised soft_files_limit_raised 1024
soft_limit_raised soft_files_limit_raised_to_a_hard_limit_of_32 32
end_of_cases
