#!/usr/bin/env python3
"""A TCP relay between one MQTT client and the broker that holds back the
broker's PUBACKs while the file HOLD exists, and passes them on, in order,
once it is gone: a broker slow to take the client's messages.
usage: ack_holding_proxy.py PORT_FILE BROKER_PORT HOLD
Listens on a free port, which it writes to PORT_FILE; serves one connection,
then ends."""
import os
import select
import socket
import sys

PUBACK = 0x40


def packets(buffer):
    """The whole MQTT packets at the front of buffer, and what is left."""
    whole = []
    while len(buffer) >= 2:
        length, multiplier, at = 0, 1, 1
        while True:
            if at >= len(buffer):
                return whole, buffer
            byte = buffer[at]
            length += (byte & 0x7F) * multiplier
            multiplier *= 128
            at += 1
            if not byte & 0x80:
                break
        end = at + length
        if end > len(buffer):
            break
        whole.append(buffer[:end])
        buffer = buffer[end:]
    return whole, buffer


def main():
    port_file, broker_port, hold = sys.argv[1], int(sys.argv[2]), sys.argv[3]
    listener = socket.create_server(("127.0.0.1", 0))
    with open(port_file + ".new", "w") as told:
        told.write(f"{listener.getsockname()[1]}\n")
    os.rename(port_file + ".new", port_file)
    client, _ = listener.accept()
    broker = socket.create_connection(("127.0.0.1", broker_port))
    for end in (client, broker):
        end.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
    from_broker, held = b"", []
    while True:
        ready, _, _ = select.select([client, broker], [], [], 0.05)
        if client in ready:
            data = client.recv(65536)
            if not data:
                return
            broker.sendall(data)
        if broker in ready:
            data = broker.recv(65536)
            if not data:
                return
            whole, from_broker = packets(from_broker + data)
            for packet in whole:
                if packet[0] == PUBACK and (held or os.path.exists(hold)):
                    held.append(packet)
                else:
                    client.sendall(packet)
        if held and not os.path.exists(hold):
            client.sendall(b"".join(held))
            held = []


if __name__ == "__main__":
    main()
