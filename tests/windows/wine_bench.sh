# Sourced by the Wine tests: a fresh Wine prefix whose COM2 is a pty that the
# test holds open, and the tidying up after. Exit code 77 means skipped.
# shellcheck shell=bash

WINDOWS_TESTS_DIR=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

skip() {
  echo "SKIP: $*"
  exit 77
}

require_wine() {
  command -v wine >/dev/null && [ -x /usr/lib/wine/wine64 ] || skip "wine64 is not installed"
  command -v python3 >/dev/null || skip "python3 is not installed"
}

# No Mono or Gecko: nothing is downloaded, and the prefix is made in seconds.
make_wine_prefix() {
  WINEPREFIX=$(mktemp -d "${TMPDIR:-/tmp}/relaycard-wine.XXXXXX")
  export WINEPREFIX
  export WINEDLLOVERRIDES="mscoree,mshtml="
  export WINEDEBUG=-all
  export WINEARCH=win64
  wine wineboot --init >"$WINEPREFIX.boot.log" 2>&1 || {
    cat "$WINEPREFIX.boot.log" >&2
    return 1
  }
}

# COM2 becomes a pty; Wine finds it through dosdevices/com2.
hold_pty_as_com2() {
  coproc PTY_HOLDER { exec python3 "$WINDOWS_TESTS_DIR/hold_pty.py"; }
  read -r COM2_PTY <&"${PTY_HOLDER[0]}"
  [ -c "$COM2_PTY" ] || { echo "no pty to stand in for COM2" >&2; return 1; }
  ln -sfn "$COM2_PTY" "$WINEPREFIX/dosdevices/com2"
  echo "COM2 is $COM2_PTY"
}

tidy_wine_bench() {
  if [ -n "${WINEPREFIX:-}" ] && [ -d "$WINEPREFIX" ]; then
    wineserver -k 2>/dev/null || true
    rm -rf "$WINEPREFIX" "$WINEPREFIX.boot.log"
  fi
  if [ -n "${PTY_HOLDER_PID:-}" ]; then
    kill "$PTY_HOLDER_PID" 2>/dev/null || true
    wait "$PTY_HOLDER_PID" 2>/dev/null || true
  fi
}
