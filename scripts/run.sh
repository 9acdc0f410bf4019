#!/usr/bin/env bash
# Builds relaycard into build/ and starts it on this display.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
scripts/install-packages.sh "${BUILD_PACKAGES[@]}"

cmake --preset default -DRELAYCARD_TESTS=OFF >/dev/null
cmake --build --preset default
exec build/relaycard
