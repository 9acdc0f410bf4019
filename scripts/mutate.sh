#!/bin/bash
# The mutation run (by hand, not in CI): each mutation of scripts/mutations.txt
# is applied to a scratch copy of the tree, that copy is rebuilt and the Linux
# tests run on it; a mutation that no test notices survives and is printed.
# The tree itself is never touched.
#
# usage: scripts/mutate.sh [-j JOBS] [-k] [-w] [PATTERN]
#   -j JOBS   build and test jobs (default 6)
#   -k        keep the scratch copy (its path is printed)
#   -w        then each survivor again on Windows' side: the demo exe rebuilt
#             with it and tests/wine/port_config_under_wine.sh run on it
#             (needs MinGW-w64 and wine64)
#   PATTERN   only the mutations whose line matches PATTERN (grep -E)
set -euo pipefail

jobs=6
keep=0
wine=0
while getopts "j:kw" option; do
  case $option in
    j) jobs=$OPTARG ;;
    k) keep=1 ;;
    w) wine=1 ;;
    *) echo "usage: $0 [-j JOBS] [-k] [-w] [PATTERN]" >&2; exit 2 ;;
  esac
done
shift $((OPTIND - 1))
pattern=${1:-}

source_dir=$(cd "$(dirname "$0")/.." && pwd)
list=$source_dir/scripts/mutations.txt
scratch=$(mktemp -d "${TMPDIR:-/tmp}/relaycard-mutate.XXXXXX")
# Some tests run the programs as nobody: the copy must be theirs to reach.
chmod 755 "$scratch"
cleanup() {
  if [ "$keep" = 1 ]; then echo "scratch copy kept: $scratch"; else rm -rf "$scratch"; fi
}
trap cleanup EXIT
trap 'echo; echo "stopped"; exit 130' INT TERM

# The slowest tests run only for a mutation the others let through.
slow='^(gui\.program_window_under_xvfb|gui\.timer_test|gui\.program_losing_its_window_closes_the_port)$'

copy=$scratch/src
build=$scratch/build
mkdir -p "$copy"
tar -C "$source_dir" --exclude=./build --exclude='./build-*' --exclude=./.git -cf - . | tar -C "$copy" -xf -

echo "building the unmutated copy in $scratch"
cmake -S "$copy" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DRELAYCARD_TESTS=ON >"$scratch/configure.log"
cmake --build "$build" -j "$jobs" >"$scratch/build.log" 2>&1 || { tail -20 "$scratch/build.log"; exit 1; }

run_tests() {
  (cd "$build" &&
    ctest -j "$jobs" --timeout 60 --stop-on-failure -E "$slow" >"$scratch/test.log" 2>&1 &&
    ctest -j "$jobs" --timeout 60 --stop-on-failure -R "$slow" >>"$scratch/test.log" 2>&1)
}
echo "the tests on the unmutated copy"
run_tests || { grep -A20 "tests failed" "$scratch/test.log"; echo "the unmutated tree fails its tests" >&2; exit 1; }

# apply FILE N FROM TO: FROM's Nth place in FILE becomes TO; status 3 when there is no such place.
apply() {
  python3 - "$@" <<'PY'
import sys
path, nth, old, new = sys.argv[1], int(sys.argv[2]), sys.argv[3], sys.argv[4]
text = open(path, encoding="utf-8").read()
at = -1
for _ in range(nth):
    at = text.find(old, at + 1)
    if at < 0:
        sys.exit(3)
open(path, "w", encoding="utf-8").write(text[:at] + new + text[at + len(old):])
PY
}

unescape() { printf '%s' "$1" | sed -e 's/\\|/|/g' -e 's/\\n/\n/g'; }
field() { printf '%s' "$1" | sed -e 's/\\|/\x01/g' | awk -F'|' -v n="$2" '{print $n}' | tr '\001' '|' |
  sed -e 's/^ //' -e 's/ $//'; }

total=0; caught=0; survived=0; broken=0
survivors=()
while IFS= read -r line; do
  case $line in ''|'#'*) continue ;; esac
  if [ -n "$pattern" ] && ! grep -qE -- "$pattern" <<<"$line"; then continue; fi
  file=$(field "$line" 1); nth=$(field "$line" 2)
  from=$(unescape "$(field "$line" 3)"); to=$(unescape "$(field "$line" 4)")
  total=$((total + 1)); by=
  cp "$copy/$file" "$scratch/original"
  if ! apply "$copy/$file" "$nth" "$from" "$to"; then
    echo "NOT FOUND  $line"; broken=$((broken + 1)); continue
  fi
  if ! cmake --build "$build" -j "$jobs" >"$scratch/build.log" 2>&1; then
    verdict="no build"; broken=$((broken + 1))
  elif run_tests; then
    verdict="SURVIVED"; survived=$((survived + 1)); survivors+=("$line")
  else
    verdict="caught"; caught=$((caught + 1))
    by=$(sed -n 's/^[[:space:]]*[0-9]* - \(.*\) (\(Failed\|Timeout\|Subprocess.*\|Exception\))$/\1/p' "$scratch/test.log" | head -1)
  fi
  cp "$scratch/original" "$copy/$file"
  touch "$copy/$file"
  printf '%-9s %s\n' "$verdict" "$line"
  [ "$verdict" = caught ] && printf '            by %s\n' "$by"
done <"$list"

# The copy is built back to the unmutated tree, for a later look with -k.
cmake --build "$build" -j "$jobs" >"$scratch/build.log" 2>&1 || true

echo
echo "$caught of $((caught + survived)) mutations that build caught ($broken did not build or apply)"
if [ "$((caught + survived))" -gt 0 ]; then
  echo "score: $((100 * caught / (caught + survived))) %"
fi
for line in "${survivors[@]}"; do echo "survivor: $line"; done

# What only Windows sees of a survivor: the demo exe built with it, and Wine's
# trace of how it opens and configures COM2.
if [ "$wine" = 1 ] && [ "${#survivors[@]}" -gt 0 ]; then
  echo
  echo "the survivors under Wine"
  windows_build=$scratch/build-windows
  cmake -S "$copy" -B "$windows_build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DRELAYCARD_TESTS=OFF \
    -DCMAKE_TOOLCHAIN_FILE="$copy/cmake/mingw-w64-x86_64.cmake" >"$scratch/configure-windows.log"
  export HOLD_PTY=$build/tests/support/hold_pty
  wine_caught=0
  for line in "${survivors[@]}"; do
    file=$(field "$line" 1); nth=$(field "$line" 2)
    from=$(unescape "$(field "$line" 3)"); to=$(unescape "$(field "$line" 4)")
    cp "$copy/$file" "$scratch/original"
    apply "$copy/$file" "$nth" "$from" "$to"
    status=0
    if ! cmake --build "$windows_build" -j "$jobs" --target relaycard-demo.exe >"$scratch/build.log" 2>&1; then
      verdict="no build"
    else
      "$copy/tests/wine/port_config_under_wine.sh" "$windows_build/relaycard-demo.exe" "$scratch/wine" \
        >"$scratch/wine.log" 2>&1 || status=$?
      case $status in
        0) verdict="SURVIVED" ;;
        77) verdict="skipped"; sed -n 's/^SKIP: //p' "$scratch/wine.log" ;;
        *) verdict="caught"; wine_caught=$((wine_caught + 1)) ;;
      esac
    fi
    cp "$scratch/original" "$copy/$file"
    touch "$copy/$file"
    printf '%-9s %s\n' "$verdict" "$line"
    if [ "$verdict" = caught ]; then
      grep -m1 '^FAIL' "$scratch/wine.log" | sed 's/^/            by Wine: /' || true
    fi
  done
  echo "with the Wine check: $((caught + wine_caught)) of $((caught + survived)) caught," \
    "score $((100 * (caught + wine_caught) / (caught + survived))) %"
fi
