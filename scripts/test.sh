#!/usr/bin/env bash
# Builds relaycard and its tests into build/ and runs every test; then the
# Windows build under Wine (build-windows/); then makes both packages
# (build-package/, the MSI from build-windows/) and judges them: the .deb with lintian,
# desktop-file-validate and appstreamcli and by running it unpacked, the MSI
# by installing, starting and removing it under Wine; then runs
# the fuzzers from their seed corpora for a minute each (build-fuzz/), and
# every test once more under AddressSanitizer and UndefinedBehaviorSanitizer
# (build-asan/). Between the Linux tests and the Wine tests, the QEMU bench
# runs the headless programs on the Linux kernel's real 8250 and ftdi_sio
# drivers (build/tests/qemu/). Any failure, finding or sanitizer report fails
# the command.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
scripts/install-packages.sh "${BUILD_PACKAGES[@]}" "${TEST_PACKAGES[@]}" "${ROBUST_PACKAGES[@]}" \
  "${WINDOWS_TEST_PACKAGES[@]}" "${DEB_PACKAGE_PACKAGES[@]}" "${MSI_PACKAGE_PACKAGES[@]}" "${PACKAGE_TEST_PACKAGES[@]}" \
  "${QEMU_TEST_PACKAGES[@]}" "${FORMAT_PACKAGES[@]}"

# Everything the steps below need was installed above, so a step that skips
# (exit 77) fails the command too.
must_pass() {
  local status=0
  "$@" || status=$?
  [ "$status" -eq 0 ] && return 0
  [ "$status" -eq 77 ] && echo "$1 was skipped: a package above did not install what it needs"
  exit 1
}

cmake --preset default
cmake --build --preset default
ctest --preset default -j "$(nproc)"

# The headless programs under Debian's kernel in QEMU, on its 8250 and
# ftdi_sio drivers; the modem lines come back to the stand-in's card.
must_pass tests/qemu/qemu_bench.sh build/relaycard-probe build/relaycard-demo build/relaycardctl build/tests/modem_lines/libmodem_lines.so \
  build/tests/support/hold_pty build/tests/qemu

# relaycard.exe and the demo, cross-built (build-windows/) and run under Wine.
must_pass tests/wine/run_wine_tests.sh

# Both packages, made as a user makes them, each judged by its system's tools.
scripts/package.sh
version=$(<VERSION)
must_pass tests/package/deb_checks.sh "build-package/relaycard_${version}_$(dpkg --print-architecture).deb"
must_pass tests/package/msi_under_wine.sh "build-package/relaycard-$version-x64.msi" build-windows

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
