#!/usr/bin/env bash
# Builds relaycard and its tests into build/ and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
scripts/install-packages.sh "${BUILD_PACKAGES[@]}" "${TEST_PACKAGES[@]}"

cmake --preset default -DRELAYCARD_TESTS=ON
cmake --build --preset default
ctest --preset default -j "$(nproc)"
