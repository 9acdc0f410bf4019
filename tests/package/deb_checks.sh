#!/usr/bin/env bash
# The Debian package, judged by Debian's own tools and then run:
# - lintian finds no error (every tag it finds is shown, info included);
# - desktop-file-validate passes the desktop entry, appstreamcli validate
#   --no-net the metainfo;
# - each program has its man page, the entry's command and icon are in the
#   package, and each PNG icon has the size of its folder;
# - unpacked with dpkg -x into a temporary root, the programs run from there,
#   headless: relaycard opens COM2 on the simulated card and, on SIGTERM (as
#   on closing its window), ends with exit status 0; relaycard-probe finds
#   the simulated card.
# Exit 77: skipped, a tool is missing.
# usage: deb_checks.sh DEB
set -euo pipefail
deb=$(realpath "$1")
version=$(<"$(dirname "$0")/../../VERSION")

for tool in lintian desktop-file-validate appstreamcli dpkg-deb python3 readelf; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done
[ -f "$deb" ] || { echo "no $deb" >&2; exit 1; }

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

work=$(mktemp -d)
program_pid=
tidy() {
  if [ -n "$program_pid" ]; then
    kill "$program_pid" 2>/dev/null
    wait "$program_pid" 2>/dev/null
  fi
  rm -rf "$work"
}
trap tidy EXIT

echo "$(basename "$deb"): $(stat -c %s "$deb") bytes"
dpkg-deb --field "$deb" Package Version Section Priority Maintainer Depends

# lintian as root says so on standard error; that line is no finding.
lintian_status=0
lintian --info --display-info --pedantic --tag-display-limit 0 --fail-on error "$deb" \
  >"$work/lintian.txt" 2>&1 || lintian_status=$?
grep -v '^running with root privileges is not recommended!$' "$work/lintian.txt" | sed 's/^/lintian: /' || true
[ "$lintian_status" -eq 0 ] || fail "lintian found errors (exit status $lintian_status)"
grep -q '^E: ' "$work/lintian.txt" && fail "lintian found errors"
echo "lintian: no errors"

root=$work/root
dpkg -x "$deb" "$root"
share=$root/usr/share

desktop=$(find "$share/applications" -name '*.desktop')
[ "$(wc -l <<<"$desktop")" -eq 1 ] || fail "expected one desktop entry, found: $desktop"
desktop-file-validate "$desktop" || fail "desktop-file-validate refused $(basename "$desktop")"
echo "desktop-file-validate: $(basename "$desktop") passes"
metainfo=$(find "$share/metainfo" -name '*.metainfo.xml')
appstreamcli validate --no-net "$metainfo" || fail "appstreamcli refused $(basename "$metainfo")"
grep -q "<launchable type=\"desktop-id\">$(basename "$desktop")</launchable>" "$metainfo" ||
  fail "the metainfo does not launch $(basename "$desktop")"
grep -q '<screenshot type="default">' "$metainfo" || fail "the metainfo has no screenshot"

# What the entry names is in the package.
exec_name=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$desktop")
icon_name=$(sed -n 's/^Icon=//p' "$desktop")
[ -x "$root/usr/bin/$exec_name" ] || fail "the desktop entry starts $exec_name, which is not in /usr/bin"
[ -f "$share/icons/hicolor/scalable/apps/$icon_name.svg" ] || fail "no scalable icon $icon_name.svg"
python3 - "$share/icons/hicolor" "$icon_name" <<'PYTHON' || fail "a PNG icon is missing or has the wrong size"
import pathlib, struct, sys
hicolor, name = pathlib.Path(sys.argv[1]), sys.argv[2]
sizes = []
for folder in sorted(hicolor.glob("*x*")):
    png = folder / "apps" / (name + ".png")
    data = png.read_bytes()
    width, height = struct.unpack(">II", data[16:24])
    expected = tuple(int(n) for n in folder.name.split("x"))
    if data[:8] != b"\x89PNG\r\n\x1a\n" or (width, height) != expected:
        sys.exit(f"{png}: {width}x{height}, in the folder {folder.name}")
    sizes.append(folder.name)
if not {"16x16", "32x32", "48x48", "256x256"} <= set(sizes):
    sys.exit(f"only the sizes {sizes}")
print("icons: scalable, and PNG " + " ".join(sorted(sizes, key=lambda s: int(s.split("x")[0]))))
PYTHON

programs=$(ls "$root/usr/bin")
for program in $programs; do
  [ -f "$share/man/man1/$program.1.gz" ] || fail "$program has no man page"
  readelf -d "$root/usr/bin/$program" | grep -qE 'RPATH|RUNPATH' && fail "$program looks for libraries in a build tree"
done
echo "programs:" $programs "- each with its man page"
[ -f "$share/doc/relaycard/copyright" ] && [ -f "$share/doc/relaycard/README.md" ] ||
  fail "the copyright file or the README is missing from /usr/share/doc/relaycard"
[ -x "$root/usr/bin/relaycard-probe" ] || fail "relaycard-probe is not in the package"
[ -x "$root/usr/bin/relaycardctl" ] || fail "relaycardctl is not in the package"
[ -f "$share/bash-completion/completions/relaycardctl" ] || fail "relaycardctl's bash completion is not in the package"

# relaycard-mqtt's service: systemd-analyze finds nothing to say of its unit
# (against the unpacked root, with this system's targets and slices beside
# it), the unit runs it as its own user in dialout and again after a failure
# and is enabled nowhere, systemd-sysusers makes that user from the package's
# sysusers.d file, and the settings file is a conffile without a password.
if [ -x "$root/usr/bin/relaycard-mqtt" ]; then
  command -v systemd-analyze >/dev/null && command -v systemd-sysusers >/dev/null ||
    { echo "SKIP: systemd-analyze or systemd-sysusers is not installed"; exit 77; }
  unit=$root/lib/systemd/system/relaycard-mqtt.service
  [ -f "$unit" ] || fail "no relaycard-mqtt.service in /lib/systemd/system"
  cp -n /lib/systemd/system/*.target /lib/systemd/system/*.slice "$root/lib/systemd/system/"
  analyzed=$(systemd-analyze verify --man=no --root="$root" relaycard-mqtt.service 2>&1) ||
    fail "systemd-analyze verify refused relaycard-mqtt.service: $analyzed"
  [ -z "$analyzed" ] || fail "systemd-analyze verify says of relaycard-mqtt.service: $analyzed"
  # The file system read-only but for the port's lock folder, so that its lock is taken as elsewhere.
  for line in User=relaycard-mqtt SupplementaryGroups=dialout Restart=on-failure ExecStart=/usr/bin/relaycard-mqtt \
    ProtectSystem=strict ReadWritePaths=-/run/lock; do
    grep -q -x -- "$line" "$unit" || fail "relaycard-mqtt.service lacks $line"
  done
  # systemd's own measure of what the service could do if taken over: at most 5.0 of 10.
  exposure=$(systemd-analyze security --offline=yes --root="$root" --threshold=50 relaycard-mqtt.service 2>&1) ||
    fail "systemd-analyze security rates relaycard-mqtt.service above 5.0: $(tail -n 1 <<<"$exposure")"
  [ -z "$(find "$root" -path '*/etc/systemd/system/*' -name 'relaycard-mqtt*')" ] || fail "the package enables relaycard-mqtt"
  mkdir -p "$work/users/etc"
  # This system's users and groups (dialout among them), never its shadow files.
  cp /etc/passwd /etc/group "$work/users/etc/"
  systemd-sysusers --root="$work/users" "$root/usr/lib/sysusers.d/relaycard-mqtt.conf" ||
    fail "systemd-sysusers refused the package's relaycard-mqtt.conf"
  grep -q '^relaycard-mqtt:' "$work/users/etc/passwd" || fail "systemd-sysusers made no user relaycard-mqtt"
  grep -q -E '^dialout:.*[:,]relaycard-mqtt(,|$)' "$work/users/etc/group" || fail "relaycard-mqtt is not in dialout"
  dpkg-deb --ctrl-tarfile "$deb" | tar -xO ./conffiles | grep -q -x /etc/relaycard/mqtt.conf ||
    fail "/etc/relaycard/mqtt.conf is no conffile"
  grep -q -E '^[[:space:]]*password[[:space:]]*=' "$root/etc/relaycard/mqtt.conf" && fail "mqtt.conf holds a password"
  echo "relaycard-mqtt.service: systemd-analyze verify says nothing, $(tail -n 1 <<<"$exposure" | sed 's/^→ //'), its user made by systemd-sysusers in dialout, mqtt.conf a conffile"
fi

# From the unpacked root, on a machine with no display, with nothing of the
# build tree around: the environment holds only what a login would.
clean_env=(env -i PATH=/usr/bin:/bin HOME="$work" XDG_RUNTIME_DIR="$work" LANG=C.UTF-8 QT_QPA_PLATFORM=offscreen COM2=sim)
# It catches SIGTERM from the start of its message loop on, with the window
# up: /proc shows when.
catches_sigterm() { (( 0x$(sed -n 's/^SigCgt:\t//p' "/proc/$1/status" 2>/dev/null || echo 0) & (1 << 14) )); }
"${clean_env[@]}" "$root/usr/bin/relaycard" 2>"$work/relaycard.err" &
program_pid=$!
for _ in $(seq 100); do
  catches_sigterm "$program_pid" && break
  kill -0 "$program_pid" 2>/dev/null || break
  sleep 0.1
done
catches_sigterm "$program_pid" || fail "relaycard did not come up within 10 s; it said: $(cat "$work/relaycard.err")"
grep -q '^COM2: simulated adapter with the relay card' "$work/relaycard.err" ||
  fail "relaycard did not open COM2 on the simulated card; it said: $(cat "$work/relaycard.err")"
kill -TERM "$program_pid"
status=0
wait "$program_pid" || status=$?
program_pid=
[ "$status" -eq 0 ] || fail "relaycard ended with exit status $status on SIGTERM; it said: $(cat "$work/relaycard.err")"
echo "relaycard from the unpacked package, headless: \"$(head -n 1 "$work/relaycard.err")\", exit status 0 when told to close"

said=$("${clean_env[@]}" "$root/usr/bin/relaycard-probe" --version) || fail "relaycard-probe --version failed"
[ "$said" = "relaycard-probe $version" ] || fail "relaycard-probe --version says \"$said\", not \"relaycard-probe $version\""
status=0
"${clean_env[@]}" "$root/usr/bin/relaycard-probe" >"$work/probe.out" 2>&1 || status=$?
sed 's/^/relaycard-probe: /' "$work/probe.out"
[ "$status" -eq 0 ] || fail "relaycard-probe on the simulated card ended with exit status $status, not 0"
echo "relaycard-probe from the unpacked package found the simulated card (exit status 0)"
said=$("${clean_env[@]}" "$root/usr/bin/relaycardctl" --version) || fail "relaycardctl --version failed"
[ "$said" = "relaycardctl $version" ] || fail "relaycardctl --version says \"$said\", not \"relaycardctl $version\""
echo "the package passes"
