#!/usr/bin/env bash
# Builds relaycard and its tests into build/ and runs every test; then the
# Windows build under Wine (build-windows/); then runs
# the fuzzers from their seed corpora for a minute each (build-fuzz/), and
# every test once more under AddressSanitizer and UndefinedBehaviorSanitizer
# (build-asan/). Any failure, finding or sanitizer report fails the command.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
scripts/install-packages.sh "${BUILD_PACKAGES[@]}" "${TEST_PACKAGES[@]}" "${ROBUST_PACKAGES[@]}" \
  "${WINDOWS_TEST_PACKAGES[@]}"

cmake --preset default -DRELAYCARD_TESTS=ON
cmake --build --preset default
ctest --preset default -j "$(nproc)"

# relaycard.exe and the demo, cross-built (build-windows/) and run under Wine.
# Everything they need was installed above, so a skip here is a failure.
status=0
tests/windows/run_wine_tests.sh || status=$?
if [ "$status" -ne 0 ]; then
  [ "$status" -eq 77 ] && echo "the Wine tests were skipped: a package above did not install what they need"
  exit 1
fi

# Each fuzzer starts from its committed corpus, copied so that what it finds
# stays out of the tree; a crash, a hang or a leak ends it non-zero.
fuzz_seconds=${RELAYCARD_FUZZ_SECONDS:-60}
cmake --preset fuzz
cmake --build --preset fuzz
fuzz_work=$(mktemp -d)
trap 'rm -rf "$fuzz_work"' EXIT
for corpus in fuzz/corpus/*/; do
  name=$(basename "$corpus")
  mkdir -p "$fuzz_work/$name"
  echo "fuzzing $name for ${fuzz_seconds} s"
  if ! "build-fuzz/fuzz/${name}_fuzz" -max_total_time="$fuzz_seconds" -timeout=10 -rss_limit_mb=2048 \
      -artifact_prefix="$fuzz_work/$name/" "$fuzz_work/$name" "$corpus" >"$fuzz_work/$name.log" 2>&1; then
    tail -n 60 "$fuzz_work/$name.log"
    echo "fuzzer ${name}_fuzz found a fault; the input is above, and in $fuzz_work/$name/"
    trap - EXIT
    exit 1
  fi
  grep -E '^Done [0-9]+ runs' "$fuzz_work/$name.log" || true
done

cmake --preset asan
cmake --build --preset asan
ctest --preset asan -j "$(nproc)"
