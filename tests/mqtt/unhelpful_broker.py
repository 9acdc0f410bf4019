#!/usr/bin/env python3
"""A listener that takes TCP connections as a broker would, but is no help:
'silent' never answers the MQTT CONNECT; 'drops' answers it with a CONNACK
that accepts, then closes the connection at once.
usage: unhelpful_broker.py PORT_FILE silent|drops
Listens on a free localhost port, which it writes to PORT_FILE; serves until
killed."""
import os
import socket
import sys

CONNACK_ACCEPTED = bytes([0x20, 0x02, 0x00, 0x00])


def main():
    port_file, mode = sys.argv[1], sys.argv[2]
    listener = socket.create_server(("127.0.0.1", 0))
    with open(port_file + ".part", "w", encoding="ascii") as out:
        out.write(f"{listener.getsockname()[1]}\n")
    # Whole, or not there: the test reads it once it exists.
    os.rename(port_file + ".part", port_file)
    held = []
    while True:
        connection, _ = listener.accept()
        if mode == "silent":
            held.append(connection)
            continue
        connection.recv(65536)
        connection.sendall(CONNACK_ACCEPTED)
        connection.close()


if __name__ == "__main__":
    main()
