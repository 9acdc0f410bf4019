#!/usr/bin/env python3
"""Holds a pseudo-terminal open for Wine's COM2 and prints its path.

Both ends stay open until this process is ended, so the device is there
for every open the program makes, and nothing it does hangs it up.
"""
import os
import signal
import sys

master, slave = os.openpty()
print(os.ttyname(slave), flush=True)
signal.signal(signal.SIGTERM, lambda *_: sys.exit(0))
while True:
    # Whatever reaches the data lines is read and dropped; the bus uses none.
    if not os.read(master, 4096):
        break
