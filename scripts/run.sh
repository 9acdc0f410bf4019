#!/usr/bin/env bash
# Builds relaycard into build/ (preset default, the tree the tests use too)
# and starts it on this display. On a machine with no display it runs the
# relay console without its window instead (build/relaycard-demo: relays 1
# and 3 and three counting steps on COM2, with what the card latched),
# installs the virtual screen that the window needs there, and says how to
# start it on one.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh

# A chosen Qt platform (offscreen, say) needs no display either.
display=${DISPLAY:-}${WAYLAND_DISPLAY:-}${QT_QPA_PLATFORM:-}
packages=("${BUILD_PACKAGES[@]}")
[ -n "$display" ] || packages+=("${HEADLESS_RUN_PACKAGES[@]}")
scripts/install-packages.sh "${packages[@]}"
cmake --preset default >/dev/null
cmake --build --preset run
[ -z "$display" ] || exec build/relaycard

echo
echo "There is no display here (DISPLAY and WAYLAND_DISPLAY are unset), so the"
echo "relay console runs without its window: build/relaycard-demo on COM2."
echo
build/relaycard-demo
echo
echo "To run the window itself here, on a virtual screen (xvfb-run is installed now):"
echo "  xvfb-run -a -s '-screen 0 1280x1024x24' build/relaycard"
echo "or with no screen at all: QT_QPA_PLATFORM=offscreen build/relaycard"
echo "To see it, run scripts/run.sh on a desktop, or log in with ssh -X and run build/relaycard."
