#!/usr/bin/python3
"""Keeps what Orca speaks as it speaks it.

Orca writes its debug file through Python's own buffer, which a plain file
fills for kilobytes before anything reaches the disk; a terminal makes it
write each line at once. So the debug file Orca is given is the slave of a
pseudo-terminal held here, and each line that arrives on the master goes to
RECORD at once. The slave's path is written to PATH_FILE once it is ready.

usage: speech_record.py PATH_FILE RECORD
Runs until SIGTERM, or until the slave has been closed by everyone who
opened it, the holder aside.
"""
import os
import signal
import sys
import tty


def main():
    path_file, record = sys.argv[1:]
    master, slave = os.openpty()
    # Raw: no echo, no newline turned into CR LF.
    tty.setraw(slave)
    with open(path_file + ".new", "w") as out:
        out.write(os.ttyname(slave) + "\n")
    os.rename(path_file + ".new", path_file)
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(0))
    with open(record, "wb", buffering=0) as out:
        while True:
            try:
                chunk = os.read(master, 65536)
            except OSError:
                return  # the pty was hung up
            if not chunk:
                return
            out.write(chunk)


if __name__ == "__main__":
    main()
