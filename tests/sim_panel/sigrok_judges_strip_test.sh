#!/usr/bin/env bash
# What the card panel's strip decodes of the program's frames is what
# sigrok-cli's I2C decoder reads from the line trace of the same frames:
# every bit, address, acknowledge and data byte, on the card (A) and on a bus
# where nothing acknowledges (N); four write frames, then a read of the card,
# which sends what it latched last and ends with the master's NACK.
# usage: sigrok_judges_strip_test.sh PRINT_STRIP_FRAMES WORK_DIR
set -euo pipefail
printer=$1
work=$2
rm -rf "$work"
mkdir -p "$work"

if ! command -v sigrok-cli >/dev/null; then
  echo "sigrok-cli is not installed"
  exit 77
fi

status=0
for setting in sim sim:empty; do
  name=${setting/:/-}
  COM2=$setting COM2_TRACE="$work/$name.vcd" "$printer" >"$work/$name.strip.txt" 2>"$work/$name.log"
  sigrok-cli -I vcd -i "$work/$name.vcd" -P i2c:scl=RTS:sda=CTS -A i2c | sed -e 's/^i2c-1: //' \
    >"$work/$name.sigrok.txt"
  frames=$(grep -c '^Stop$' "$work/$name.strip.txt" || true)
  if [ "$frames" -ne 5 ]; then
    echo "COM2=$setting: the strip showed $frames frames, not 5"
    status=1
  elif [ "$setting" = sim ] && ! grep -qx 'Data read: A5' "$work/$name.sigrok.txt"; then
    echo "COM2=$setting: sigrok-cli read no Data read: A5 from the card"
    status=1
  elif diff -u "$work/$name.sigrok.txt" "$work/$name.strip.txt" >"$work/$name.diff"; then
    echo "COM2=$setting: the strip and sigrok-cli agree on all 5 frames ($(grep -c . "$work/$name.strip.txt") annotations)"
  else
    echo "COM2=$setting: the strip and sigrok-cli differ (- sigrok-cli, + the strip):"
    cat "$work/$name.diff"
    status=1
  fi
done
exit "$status"
