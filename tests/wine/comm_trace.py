#!/usr/bin/env python3
"""Checks the line calls that Wine's own trace shows on COM2.

Reads a trace made with WINEDEBUG=+comm,+file, finds the handle that
CreateFileW returned for \\\\.\\com2, and takes, in order, every DTR/RTS
call and modem-status read made on that handle. They must be the idle
pair and then exactly one frame per data byte given, step for step.

With --then-counting, the frames given must be followed by one or more
frames of the counting pattern from its start: 0, 1, 2, ...

With --read-back, the calls end with the one frame of DATA_BYTE and a read
frame of the card (address byte 0x71, eight bits, not-acknowledge), as
relaycardctl sends them after its read-back check; the calls before them
are counted only.

usage: comm_trace.py TRACE DATA_BYTE... [--then-counting]
       comm_trace.py --read-back TRACE DATA_BYTE
       (for example: trace.txt 0x05)
"""
import re
import sys

CARD_ADDRESS = 0x70

# What Wine's serial driver logs for each call the bus driver makes.
CALLS = {
    "IOCTL_SERIAL_SET_DTR": "SDA+",
    "IOCTL_SERIAL_CLR_DTR": "SDA-",
    "IOCTL_SERIAL_SET_RTS": "SCL+",
    "IOCTL_SERIAL_CLR_RTS": "SCL-",
    "IOCTL_SERIAL_GET_MODEMSTATUS": "read",
}

OPEN_COM2 = re.compile(r'trace:file:CreateFileW L"\\\\\\\\\.\\\\com2"', re.IGNORECASE)
RETURNING = re.compile(r"trace:file:CreateFileW returning ([0-9A-Fa-f]+)")
IO_CONTROL = re.compile(r"trace:comm:io_control (0x[0-9a-f]+) (IOCTL_SERIAL_\w+)")


def sda(level):
    return "SDA+" if level else "SDA-"


def scl(level):
    return "SCL+" if level else "SCL-"


# The bus conditions as the wires see them; the waits leave no trace.
def idle():
    return [scl(True), sda(True)]


def start():
    return [sda(False), scl(False)]


def stop():
    return [scl(False), sda(False), scl(True), sda(True)]


def write_byte(value):
    calls = []
    for bit in range(7, -1, -1):
        calls += [sda(value >> bit & 1), scl(True), scl(False)]
    # the acknowledge clock: SCL low again, SDA released, one read at SCL high
    return calls + [scl(False), sda(True), scl(True), "read", scl(False)]


def frame(data):
    return start() + write_byte(CARD_ADDRESS) + write_byte(data) + stop()


def read_frame():
    """Each bit the card sends is read at SCL high; the master's not-acknowledge ends it."""
    bits = []
    for _ in range(8):
        bits += [scl(True), "read", scl(False)]
    return start() + write_byte(CARD_ADDRESS | 1) + bits + [sda(True), scl(True), scl(False)] + stop()


def com2_handle(lines):
    """The handle CreateFileW returned for COM2, as io_control prints it."""
    for index, line in enumerate(lines):
        if OPEN_COM2.search(line):
            for later in lines[index + 1:]:
                found = RETURNING.search(later)
                if found:
                    return hex(int(found.group(1), 16))
    return None


def calls_on(handle, lines):
    calls = []
    for line in lines:
        found = IO_CONTROL.search(line)
        if found and found.group(1) == handle and found.group(2) in CALLS:
            calls.append(CALLS[found.group(2)])
    return calls


def first_difference(seen, expected):
    for index, (a, b) in enumerate(zip(seen, expected)):
        if a != b:
            return index
    return min(len(seen), len(expected))


def check_read_back(seen, data):
    expected = frame(data) + read_frame()
    before = len(seen) - len(expected)
    tail = seen[before:] if before >= 0 else seen
    reads = tail.count("read")
    print(f"{before} line calls open the port and judge its read-back, then {len(tail)}: "
          f"the frame of 0x{data:02X} and the read frame ({len(tail) - reads} DTR/RTS calls, {reads} modem-status reads)")
    if before >= 0 and tail == expected:
        return 0
    at = first_difference(tail, expected)
    print(f"FAIL: call {at} of the frames differs: seen {tail[at:at + 8]}, expected {expected[at:at + 8]}",
          file=sys.stderr)
    return 1


def main(argv):
    if len(argv) < 2:
        print(__doc__, file=sys.stderr)
        return 2
    if argv[0] == "--read-back":
        with open(argv[1], errors="replace") as trace:
            lines = trace.read().splitlines()
        handle = com2_handle(lines)
        if handle is None:
            print("FAIL: the trace shows no CreateFileW of \\\\.\\com2", file=sys.stderr)
            return 1
        return check_read_back(calls_on(handle, lines), int(argv[2], 0))
    counting = "--then-counting" in argv
    words = [word for word in argv if word != "--then-counting"]
    with open(words[0], errors="replace") as trace:
        lines = trace.read().splitlines()
    data = [int(word, 0) for word in words[1:]]

    handle = com2_handle(lines)
    if handle is None:
        print("FAIL: the trace shows no CreateFileW of \\\\.\\com2", file=sys.stderr)
        return 1
    seen = calls_on(handle, lines)
    if counting:
        # As many counting steps as the trace has room for, one at least.
        steps = max(1, (len(seen) - len(idle())) // len(frame(0)) - len(data))
        data += list(range(steps))
    expected = idle()
    for value in data:
        expected += frame(value)

    line_calls = sum(call != "read" for call in seen[2:])
    reads = seen.count("read")
    print(f"COM2 is handle {handle}: after the idle pair {line_calls} DTR/RTS calls "
          f"and {reads} modem-status reads for {len(data)} frame(s) "
          f"({', '.join(f'0x{value:02X}' for value in data)})")
    if seen == expected:
        print("first frame: " + " ".join(seen[2:2 + len(frame(0))]))
        return 0
    at = first_difference(seen, expected)
    print(f"FAIL: call {at} differs: seen {seen[at:at + 8]}, expected {expected[at:at + 8]} "
          f"({len(seen)} calls seen, {len(expected)} expected)", file=sys.stderr)
    return 1


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
