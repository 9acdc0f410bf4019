#!/usr/bin/env python3
"""Checks how the port was opened and configured, from Wine's own trace.

Reads a trace made with WINEDEBUG=+comm,+file,+server and checks, on COM2:
- CreateFileW: GENERIC_READ and GENERIC_WRITE, no sharing (exclusive),
  OPEN_EXISTING (creation 3), no flags or attributes (no overlapped I/O);
- GetCommState reads the port (its IOCTL_SERIAL_GET_* calls) before
  BuildCommDCB gets the whole mode string, so what the mode does not name
  keeps the port's value;
- the DCB that SetCommState receives: 91200 baud 8N1, no parity check, no
  XON/XOFF, no CTS or DSR flow control, DTR and RTS control disabled;
- the time-outs that SetCommTimeouts hands the port (wineserver's ioctl):
  1, 1, 10, 10, 10 ms.

usage: port_config_trace.py TRACE
"""
import re
import sys

OPEN_COM2 = re.compile(r'trace:file:CreateFileW L"\\\\\\\\\.\\\\com2" (.*)$', re.IGNORECASE)
RETURNING = re.compile(r"trace:file:CreateFileW returning ([0-9A-Fa-f]+)")
IO_CONTROL = re.compile(r"trace:comm:io_control (0x[0-9a-f]+) (IOCTL_SERIAL_\w+)")
BUILD_DCB = re.compile(r"trace:comm:BuildCommDCBAndTimeoutsA \((.*),[0-9A-Fa-f]+,[0-9A-Fa-f]+\)")
DUMP_DCB = re.compile(r"trace:file:dump_dcb (.*)$")
SET_TIMEOUTS = re.compile(r"ioctl\( code=IOCTL_SERIAL_SET_TIMEOUTS, async=\{handle=([0-9a-f]+),.*in_data=\{([0-9a-f,]*)\}")

OPENED_AS = "GENERIC_READ GENERIC_WRITE  creation 3 attributes 0x0"
SET_DCB = "size=8 rate=91200 fParity=0 Parity=0 stopbits=1 ~IXON ~IXOFF CTS=0 RTS=0 DSR=0 DTR=0 ~CRTSCTS"
TIMEOUTS = [1, 1, 10, 10, 10]
MODE = "com2:91200,N,8,1"


def dwords(hex_bytes):
    data = bytes(int(b, 16) for b in hex_bytes.split(",") if b)
    return [int.from_bytes(data[i:i + 4], "little") for i in range(0, len(data), 4)]


def main(path):
    problems = []
    opened = None      # CreateFileW's arguments for com2
    handle = None      # what it returned
    steps = []         # what happened on that handle, in order
    pending_open = False
    with open(path, errors="replace") as trace:
        for line in trace:
            line = line.rstrip("\n")
            if handle is None:
                match = OPEN_COM2.search(line)
                if match:
                    opened, pending_open = match.group(1), True
                    continue
                match = RETURNING.search(line)
                if match and pending_open:
                    handle = int(match.group(1), 16)
                continue
            match = IO_CONTROL.search(line)
            if match and int(match.group(1), 16) == handle:
                steps.append(("ioctl", match.group(2)))
                continue
            match = BUILD_DCB.search(line)
            if match:
                steps.append(("build", match.group(1)))
                continue
            match = DUMP_DCB.search(line)
            if match:
                steps.append(("dcb", match.group(1)))
                continue
            match = SET_TIMEOUTS.search(line)
            if match and int(match.group(1), 16) == handle:
                steps.append(("timeouts", dwords(match.group(2))))

    if opened is None or handle is None:
        sys.exit("FAIL: the trace shows no CreateFileW of \\\\.\\com2")
    if opened.strip() != OPENED_AS.strip():
        problems.append(f"CreateFileW got: {opened.strip()!r}; expected {OPENED_AS!r} (exclusive, no overlapped I/O)")

    kinds = [kind for kind, _ in steps]
    build = kinds.index("build") if "build" in kinds else -1
    if build < 0:
        problems.append("BuildCommDCB was not called")
    else:
        if steps[build][1] != MODE:
            problems.append(f"BuildCommDCB got {steps[build][1]!r}, not {MODE!r}")
        if ("ioctl", "IOCTL_SERIAL_GET_BAUD_RATE") not in steps[:build]:
            problems.append("the port's state was not read (GetCommState) before BuildCommDCB")
        after = steps[build + 1:]
        try:
            set_at = after.index(("ioctl", "IOCTL_SERIAL_SET_BAUD_RATE"))
            dcbs = [value for kind, value in after[:set_at] if kind == "dcb"]
            if not dcbs:
                problems.append("no DCB traced for SetCommState")
            elif dcbs[-1] != SET_DCB:
                problems.append(f"SetCommState got: {dcbs[-1]}\n      expected:  {SET_DCB}")
        except ValueError:
            problems.append("SetCommState did not reach the port after BuildCommDCB")
    timeouts = [value for kind, value in steps if kind == "timeouts"]
    if timeouts != [TIMEOUTS]:
        problems.append(f"SetCommTimeouts handed the port {timeouts}, expected once {TIMEOUTS}")

    if problems:
        for problem in problems:
            print(f"FAIL: {problem}")
        sys.exit(1)
    print(f"COM2 opened as {OPENED_AS!r}; its state read, then {MODE!r} built;")
    print(f"SetCommState got {SET_DCB}; time-outs {TIMEOUTS} ms")


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    main(sys.argv[1])
