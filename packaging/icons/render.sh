#!/usr/bin/env bash
# Renders relaycard.svg into the PNG sizes of the hicolor theme and the
# Windows icon. The results are kept in the tree, so that neither build needs
# an SVG renderer; run this again after changing the drawing.
# Needs rsvg-convert (librsvg2-bin) and icotool (icoutils).
set -euo pipefail
cd "$(dirname "$0")"
for size in 16 22 24 32 48 64 128 256; do
  rsvg-convert -w "$size" -h "$size" relaycard.svg -o "relaycard-$size.png"
done
icotool -c -o relaycard.ico relaycard-16.png relaycard-24.png relaycard-32.png relaycard-48.png \
  -r relaycard-256.png
