#!/usr/bin/env python3
"""Compares what comm_differential printed on our serial functions and on Wine's.

Line by line, each "row => result" (a failed call's result ends in GetLastError's
value). A row may differ only where KNOWN lists it, with what each side prints
there, of which kind the difference is and why; any other difference fails.

usage: compare_comm_runs.py OURS WINE
"""
import sys

# Where our serial functions and Wine's differ on a row, and why ours stands.
# Each group is of one of two kinds, named first in it:
#   WINE_DEPARTS  a conformance test that Wine runs on real Windows pins the
#                 behaviour, we do what Windows does there, and Wine does not;
#   DOCUMENTED    nothing recorded on Windows decides it, and the documentation
#                 plainly says what we do.
# Where neither decides, we do what Wine does, so such a row never differs.
# Each group: (kind, reason, {row: (what we print, what Wine prints)}).
WINE_DEPARTS = "Wine departs from Windows"
DOCUMENTED = "documented"

KNOWN_GROUPS = [
    (
        DOCUMENTED,
        (
            "Not recorded on Windows; the documentation says the string has the form of the mode command's "
            'arguments, whose short form COMm[:] b[,p[,d[,s[,r]]]] makes every field after the rate optional (an '
            'empty one names nothing), reads 11, 15, 30, 60, 12, 24, 48, 96 and 19 as the rates they begin, and '
            'gives 110 baud two stop bits. Wine reads a string without a comma as keywords, and wants all four '
            'fields.'
        ),
        {
            'BuildCommDCBA "9600"': ('TRUE BaudRate=9600 fOutxCtsFlow=0 fOutxDsrFlow=0 fDtrControl=1 fOutX=0 fInX=0 fRtsControl=1', 'FALSE unchanged error=87'),
            'BuildCommDCBA "9600,e,7"': ('TRUE BaudRate=9600 fOutxCtsFlow=0 fOutxDsrFlow=0 fDtrControl=1 fOutX=0 fInX=0 fRtsControl=1 Parity=2', 'FALSE unchanged error=87'),
            'BuildCommDCBA "4800,s"': ('TRUE BaudRate=4800 fOutxCtsFlow=0 fOutxDsrFlow=0 fDtrControl=1 fOutX=0 fInX=0 fRtsControl=1 Parity=4', 'FALSE unchanged error=87'),
            'BuildCommDCBA "9600,,,2"': ('TRUE BaudRate=9600 fOutxCtsFlow=0 fOutxDsrFlow=0 fDtrControl=1 fOutX=0 fInX=0 fRtsControl=1 StopBits=2', 'FALSE unchanged error=87'),
            'BuildCommDCBA "9600,"': ('TRUE BaudRate=9600 fOutxCtsFlow=0 fOutxDsrFlow=0 fDtrControl=1 fOutX=0 fInX=0 fRtsControl=1', 'FALSE unchanged error=87'),
            'BuildCommDCBA "9600,,,,x"': ('TRUE BaudRate=9600 fOutxCtsFlow=0 fOutxDsrFlow=0 fDtrControl=1 fRtsControl=1', 'FALSE unchanged error=87'),
            'BuildCommDCBA "9600,,,,p"': ('TRUE BaudRate=9600 fOutX=0 fInX=0 fRtsControl=2', 'FALSE unchanged error=87'),
            'BuildCommDCBA "110,n,8"': ('TRUE BaudRate=110 fOutxCtsFlow=0 fOutxDsrFlow=0 fDtrControl=1 fOutX=0 fInX=0 fRtsControl=1 ByteSize=8 Parity=0 StopBits=2', 'FALSE unchanged error=87'),
            'BuildCommDCBA "110"': ('TRUE BaudRate=110 fOutxCtsFlow=0 fOutxDsrFlow=0 fDtrControl=1 fOutX=0 fInX=0 fRtsControl=1 StopBits=2', 'FALSE unchanged error=87'),
            'BuildCommDCBA "11"': ('TRUE BaudRate=110 fOutxCtsFlow=0 fOutxDsrFlow=0 fDtrControl=1 fOutX=0 fInX=0 fRtsControl=1 StopBits=2', 'FALSE unchanged error=87'),
            'BuildCommDCBA "15"': ('TRUE BaudRate=150 fOutxCtsFlow=0 fOutxDsrFlow=0 fDtrControl=1 fOutX=0 fInX=0 fRtsControl=1', 'FALSE unchanged error=87'),
            'BuildCommDCBA "30"': ('TRUE BaudRate=300 fOutxCtsFlow=0 fOutxDsrFlow=0 fDtrControl=1 fOutX=0 fInX=0 fRtsControl=1', 'FALSE unchanged error=87'),
            'BuildCommDCBA "60"': ('TRUE BaudRate=600 fOutxCtsFlow=0 fOutxDsrFlow=0 fDtrControl=1 fOutX=0 fInX=0 fRtsControl=1', 'FALSE unchanged error=87'),
            'BuildCommDCBA "12"': ('TRUE BaudRate=1200 fOutxCtsFlow=0 fOutxDsrFlow=0 fDtrControl=1 fOutX=0 fInX=0 fRtsControl=1', 'FALSE unchanged error=87'),
            'BuildCommDCBA "24"': ('TRUE BaudRate=2400 fOutxCtsFlow=0 fOutxDsrFlow=0 fDtrControl=1 fOutX=0 fInX=0 fRtsControl=1', 'FALSE unchanged error=87'),
            'BuildCommDCBA "48"': ('TRUE BaudRate=4800 fOutxCtsFlow=0 fOutxDsrFlow=0 fDtrControl=1 fOutX=0 fInX=0 fRtsControl=1', 'FALSE unchanged error=87'),
            'BuildCommDCBA "96"': ('TRUE BaudRate=9600 fOutxCtsFlow=0 fOutxDsrFlow=0 fDtrControl=1 fOutX=0 fInX=0 fRtsControl=1', 'FALSE unchanged error=87'),
            'BuildCommDCBA "19"': ('TRUE BaudRate=19200 fOutxCtsFlow=0 fOutxDsrFlow=0 fDtrControl=1 fOutX=0 fInX=0 fRtsControl=1', 'FALSE unchanged error=87'),
            'BuildCommDCBA "10"': ('TRUE BaudRate=10 fOutxCtsFlow=0 fOutxDsrFlow=0 fDtrControl=1 fOutX=0 fInX=0 fRtsControl=1', 'FALSE unchanged error=87'),
            'BuildCommDCBA "14"': ('TRUE BaudRate=14 fOutxCtsFlow=0 fOutxDsrFlow=0 fDtrControl=1 fOutX=0 fInX=0 fRtsControl=1', 'FALSE unchanged error=87'),
            'BuildCommDCBA "1"': ('TRUE BaudRate=1 fOutxCtsFlow=0 fOutxDsrFlow=0 fDtrControl=1 fOutX=0 fInX=0 fRtsControl=1', 'FALSE unchanged error=87'),
            'BuildCommDCBA "75"': ('TRUE BaudRate=75 fOutxCtsFlow=0 fOutxDsrFlow=0 fDtrControl=1 fOutX=0 fInX=0 fRtsControl=1', 'FALSE unchanged error=87'),
            'BuildCommDCBA "14400"': ('TRUE BaudRate=14400 fOutxCtsFlow=0 fOutxDsrFlow=0 fDtrControl=1 fOutX=0 fInX=0 fRtsControl=1', 'FALSE unchanged error=87'),
            'BuildCommDCBA "91200"': ('TRUE BaudRate=91200 fOutxCtsFlow=0 fOutxDsrFlow=0 fDtrControl=1 fOutX=0 fInX=0 fRtsControl=1', 'FALSE unchanged error=87'),
            'BuildCommDCBA "115200"': ('TRUE BaudRate=115200 fOutxCtsFlow=0 fOutxDsrFlow=0 fDtrControl=1 fOutX=0 fInX=0 fRtsControl=1', 'FALSE unchanged error=87'),
            'BuildCommDCBA "256000"': ('TRUE BaudRate=256000 fOutxCtsFlow=0 fOutxDsrFlow=0 fDtrControl=1 fOutX=0 fInX=0 fRtsControl=1', 'FALSE unchanged error=87'),
            'BuildCommDCBA "0009600"': ('TRUE BaudRate=9600 fOutxCtsFlow=0 fOutxDsrFlow=0 fDtrControl=1 fOutX=0 fInX=0 fRtsControl=1', 'FALSE unchanged error=87'),
            'BuildCommDCBA "4294967295"': ('TRUE BaudRate=4294967295 fOutxCtsFlow=0 fOutxDsrFlow=0 fDtrControl=1 fOutX=0 fInX=0 fRtsControl=1', 'FALSE unchanged error=87'),
            'BuildCommDCBA "4294967296"': ('TRUE BaudRate=4294967295 fOutxCtsFlow=0 fOutxDsrFlow=0 fDtrControl=1 fOutX=0 fInX=0 fRtsControl=1', 'FALSE unchanged error=87'),
            'BuildCommDCBA "0"': ('TRUE BaudRate=0 fOutxCtsFlow=0 fOutxDsrFlow=0 fDtrControl=1 fOutX=0 fInX=0 fRtsControl=1', 'FALSE unchanged error=87'),
            'BuildCommDCBA "com1:9600"': ('TRUE BaudRate=9600 fOutxCtsFlow=0 fOutxDsrFlow=0 fDtrControl=1 fOutX=0 fInX=0 fRtsControl=1', 'FALSE unchanged error=87'),
            'BuildCommDCBA "COM10:9600"': ('TRUE BaudRate=9600 fOutxCtsFlow=0 fOutxDsrFlow=0 fDtrControl=1 fOutX=0 fInX=0 fRtsControl=1', 'FALSE unchanged error=87'),
            'BuildCommDCBA "COM255:9600"': ('TRUE BaudRate=9600 fOutxCtsFlow=0 fOutxDsrFlow=0 fDtrControl=1 fOutX=0 fInX=0 fRtsControl=1', 'FALSE unchanged error=87'),
            'BuildCommDCBA "com2 9600"': ('TRUE BaudRate=9600 fOutxCtsFlow=0 fOutxDsrFlow=0 fDtrControl=1 fOutX=0 fInX=0 fRtsControl=1', 'FALSE unchanged error=87'),
        },
    ),
    (
        DOCUMENTED,
        (
            "Not recorded on Windows; the mode command's documentation lists 15 for 150 baud beside the other "
            'two-digit rates. Wine reads the others so and takes 15 as 15 baud.'
        ),
        {
            'BuildCommDCBA "15,n,8,1"': ('TRUE BaudRate=150 fOutxCtsFlow=0 fOutxDsrFlow=0 fDtrControl=1 fOutX=0 fInX=0 fRtsControl=1 ByteSize=8 Parity=0 StopBits=0', 'TRUE BaudRate=15 fOutxCtsFlow=0 fOutxDsrFlow=0 fDtrControl=1 fOutX=0 fInX=0 fRtsControl=1 ByteSize=8 Parity=0 StopBits=0'),
        },
    ),
    (
        DOCUMENTED,
        (
            "Not recorded on Windows; the mode command's documentation lists the two-digit abbreviations (96 for "
            '9600) for baud=b. Wine reads baud=96 as 96 baud.'
        ),
        {
            'BuildCommDCBA "baud=96"': ('TRUE BaudRate=9600 StopBits=0', 'TRUE BaudRate=96 StopBits=0'),
            'BuildCommDCBA "baud=19"': ('TRUE BaudRate=19200 StopBits=0', 'TRUE BaudRate=19 StopBits=0'),
        },
    ),
    (
        DOCUMENTED,
        (
            'Not recorded on Windows; the documentation gives dtr={on|off|hs}. Wine refuses hs.'
        ),
        {
            'BuildCommDCBA "dtr=hs"': ('TRUE StopBits=0', 'FALSE unchanged error=87'),
        },
    ),
    (
        DOCUMENTED,
        (
            'Not recorded on Windows; the documentation gives rts={on|off|hs|tg}. Wine refuses hs and tg.'
        ),
        {
            'BuildCommDCBA "rts=hs"': ('TRUE fRtsControl=2 StopBits=0', 'FALSE unchanged error=87'),
            'BuildCommDCBA "rts=tg"': ('TRUE StopBits=0', 'FALSE unchanged error=87'),
        },
    ),
    (
        DOCUMENTED,
        (
            'Not recorded on Windows; the documentation says a device name, if present, must be a COM port in the '
            'range 1 through 9, so COM256 is refused (we take COM1 to COM255, the ports CreateFileA opens here). '
            'Wine takes any number.'
        ),
        {
            'BuildCommDCBA "com256:9600,n,8,1"': ('FALSE unchanged error=87', 'TRUE BaudRate=9600 fOutxCtsFlow=0 fOutxDsrFlow=0 fDtrControl=1 fOutX=0 fInX=0 fRtsControl=1 ByteSize=8 Parity=0 StopBits=0'),
        },
    ),
    (
        DOCUMENTED,
        (
            'Not recorded on Windows; the documentation says that with share mode 0 the device cannot be opened '
            'again until its handle is closed, so the second open fails, with ERROR_ACCESS_DENIED, what Windows '
            'gives for a COM port another program holds. Wine lets it succeed.'
        ),
        {
            'CreateFileA COM2 while it is held': ('INVALID_HANDLE_VALUE error=5', 'a handle error=0'),
        },
    ),
    (
        DOCUMENTED,
        (
            "Not recorded on Windows; the documentation says GetCommState reports the device's current settings. "
            'A tty holds no XonLim, XoffLim, ErrorChar or EofChar, so ours are what SetCommState last took (0 on '
            "a fresh port); Wine makes up 10, 10, 255 and 4 (the tty's end-of-file character)."
        ),
        {
            'GetCommState of the fresh port': ('TRUE DCBlength=28 BaudRate=38400 fBinary=1 fParity=0 fOutxCtsFlow=0 fOutxDsrFlow=0 fDtrControl=1 fDsrSensitivity=0 fTXContinueOnXoff=0 fOutX=1 fInX=0 fErrorChar=0 fNull=0 fRtsControl=1 fAbortOnError=0 XonLim=0 XoffLim=0 ByteSize=8 Parity=0 StopBits=0 XonChar=17 XoffChar=19 ErrorChar=0 EofChar=0 EvtChar=0', 'TRUE DCBlength=28 BaudRate=38400 fBinary=1 fParity=0 fOutxCtsFlow=0 fOutxDsrFlow=0 fDtrControl=1 fDsrSensitivity=0 fTXContinueOnXoff=0 fOutX=1 fInX=0 fErrorChar=0 fNull=0 fRtsControl=1 fAbortOnError=0 XonLim=10 XoffLim=10 ByteSize=8 Parity=0 StopBits=0 XonChar=17 XoffChar=19 ErrorChar=255 EofChar=4 EvtChar=0'),
            'GetCommState after SetCommState 9600 8N2 with XON/XOFF': ('TRUE DCBlength=28 BaudRate=9600 fBinary=1 fParity=0 fOutxCtsFlow=0 fOutxDsrFlow=0 fDtrControl=1 fDsrSensitivity=0 fTXContinueOnXoff=0 fOutX=1 fInX=1 fErrorChar=0 fNull=0 fRtsControl=1 fAbortOnError=0 XonLim=0 XoffLim=0 ByteSize=8 Parity=0 StopBits=2 XonChar=17 XoffChar=19 ErrorChar=0 EofChar=0 EvtChar=0', 'TRUE DCBlength=28 BaudRate=9600 fBinary=1 fParity=0 fOutxCtsFlow=0 fOutxDsrFlow=0 fDtrControl=1 fDsrSensitivity=0 fTXContinueOnXoff=0 fOutX=1 fInX=1 fErrorChar=0 fNull=0 fRtsControl=1 fAbortOnError=0 XonLim=10 XoffLim=10 ByteSize=8 Parity=0 StopBits=2 XonChar=17 XoffChar=19 ErrorChar=255 EofChar=4 EvtChar=0'),
        },
    ),
    (
        DOCUMENTED,
        (
            'Not recorded on Windows; the documentation says BaudRate is the rate itself and GetCommState reports '
            "the current settings: 91200 (the relay card's rate, which the tty takes) and the DTR and RTS control "
            'DISABLE that OpenPort set. Wine leaves the pty at 38400 baud and reads both control modes back as '
            'ENABLE. The limits and characters as above.'
        ),
        {
            'GetCommState after SetCommState as OpenPort makes it': ('TRUE DCBlength=28 BaudRate=91200 fBinary=1 fParity=0 fOutxCtsFlow=0 fOutxDsrFlow=0 fDtrControl=0 fDsrSensitivity=0 fTXContinueOnXoff=0 fOutX=0 fInX=0 fErrorChar=0 fNull=0 fRtsControl=0 fAbortOnError=0 XonLim=0 XoffLim=0 ByteSize=8 Parity=0 StopBits=0 XonChar=17 XoffChar=19 ErrorChar=0 EofChar=0 EvtChar=0', 'TRUE DCBlength=28 BaudRate=38400 fBinary=1 fParity=0 fOutxCtsFlow=0 fOutxDsrFlow=0 fDtrControl=1 fDsrSensitivity=0 fTXContinueOnXoff=0 fOutX=0 fInX=0 fErrorChar=0 fNull=0 fRtsControl=1 fAbortOnError=0 XonLim=10 XoffLim=10 ByteSize=8 Parity=0 StopBits=0 XonChar=17 XoffChar=19 ErrorChar=255 EofChar=4 EvtChar=0'),
        },
    ),
    (
        DOCUMENTED,
        (
            'Not recorded on Windows; GetCommState reports the current settings, RTS_CONTROL_HANDSHAKE as it was '
            'set. Wine reads RTS control back as ENABLE. The limits and characters as above.'
        ),
        {
            'GetCommState after SetCommState 19200 8N1 with CTS flow': ('TRUE DCBlength=28 BaudRate=19200 fBinary=1 fParity=0 fOutxCtsFlow=1 fOutxDsrFlow=0 fDtrControl=1 fDsrSensitivity=0 fTXContinueOnXoff=0 fOutX=0 fInX=0 fErrorChar=0 fNull=0 fRtsControl=2 fAbortOnError=0 XonLim=0 XoffLim=0 ByteSize=8 Parity=0 StopBits=0 XonChar=17 XoffChar=19 ErrorChar=0 EofChar=0 EvtChar=0', 'TRUE DCBlength=28 BaudRate=19200 fBinary=1 fParity=0 fOutxCtsFlow=1 fOutxDsrFlow=0 fDtrControl=1 fDsrSensitivity=0 fTXContinueOnXoff=0 fOutX=0 fInX=0 fErrorChar=0 fNull=0 fRtsControl=1 fAbortOnError=0 XonLim=10 XoffLim=10 ByteSize=8 Parity=0 StopBits=0 XonChar=17 XoffChar=19 ErrorChar=255 EofChar=4 EvtChar=0'),
            'GetCommState after SetCommState with 4 data bits': ('TRUE DCBlength=28 BaudRate=19200 fBinary=1 fParity=0 fOutxCtsFlow=1 fOutxDsrFlow=0 fDtrControl=1 fDsrSensitivity=0 fTXContinueOnXoff=0 fOutX=0 fInX=0 fErrorChar=0 fNull=0 fRtsControl=2 fAbortOnError=0 XonLim=0 XoffLim=0 ByteSize=8 Parity=0 StopBits=0 XonChar=17 XoffChar=19 ErrorChar=0 EofChar=0 EvtChar=0', 'TRUE DCBlength=28 BaudRate=19200 fBinary=1 fParity=0 fOutxCtsFlow=1 fOutxDsrFlow=0 fDtrControl=1 fDsrSensitivity=0 fTXContinueOnXoff=0 fOutX=0 fInX=0 fErrorChar=0 fNull=0 fRtsControl=1 fAbortOnError=0 XonLim=10 XoffLim=10 ByteSize=8 Parity=0 StopBits=0 XonChar=17 XoffChar=19 ErrorChar=255 EofChar=4 EvtChar=0'),
        },
    ),
    (
        DOCUMENTED,
        (
            "Not recorded on Windows; the DCB's documentation calls 1.5 stop bits with 6, 7 or 8 data bits an "
            'invalid combination, so SetCommState refuses it (ERROR_NOT_SUPPORTED, as Wine refuses 4 data bits) '
            'and the port stays as it was. Wine takes it and gives the tty 2 stop bits.'
        ),
        {
            'SetCommState with 1.5 stop bits and 8 data bits': ('FALSE error=50', 'TRUE'),
            'GetCommState after SetCommState with 1.5 stop bits and 8 data bits': ('TRUE DCBlength=28 BaudRate=19200 fBinary=1 fParity=0 fOutxCtsFlow=1 fOutxDsrFlow=0 fDtrControl=1 fDsrSensitivity=0 fTXContinueOnXoff=0 fOutX=0 fInX=0 fErrorChar=0 fNull=0 fRtsControl=2 fAbortOnError=0 XonLim=0 XoffLim=0 ByteSize=8 Parity=0 StopBits=0 XonChar=17 XoffChar=19 ErrorChar=0 EofChar=0 EvtChar=0', 'TRUE DCBlength=28 BaudRate=19200 fBinary=1 fParity=0 fOutxCtsFlow=1 fOutxDsrFlow=0 fDtrControl=1 fDsrSensitivity=0 fTXContinueOnXoff=0 fOutX=0 fInX=0 fErrorChar=0 fNull=0 fRtsControl=1 fAbortOnError=0 XonLim=10 XoffLim=10 ByteSize=8 Parity=0 StopBits=2 XonChar=17 XoffChar=19 ErrorChar=255 EofChar=4 EvtChar=0'),
        },
    ),
    (
        DOCUMENTED,
        (
            "Not recorded on Windows; the documentation of the system error codes gives Windows' words for each "
            "('The system cannot find the file specified.'), and so does FormatMessageA here. Wine has shorter "
            'words of its own.'
        ),
        {
            'FormatMessageA 0': ('39 "The operation completed successfully.\\r\\n"', '10 "Success.\\r\\n"'),
            'FormatMessageA 2': ('44 "The system cannot find the file specified.\\r\\n"', '17 "File not found.\\r\\n"'),
            'FormatMessageA 5': ('19 "Access is denied.\\r\\n"', '16 "Access denied.\\r\\n"'),
            'FormatMessageA 6': ('24 "The handle is invalid.\\r\\n"', '17 "Invalid handle.\\r\\n"'),
            'FormatMessageA 31': ('53 "A device attached to the system is not functioning.\\r\\n"', '18 "General failure.\\r\\n"'),
            'FormatMessageA 50': ('31 "The request is not supported.\\r\\n"', '24 "Request not supported.\\r\\n"'),
            'FormatMessageA 87': ('29 "The parameter is incorrect.\\r\\n"', '20 "Invalid parameter.\\r\\n"'),
            'FormatMessageA 122': ('53 "The data area passed to a system call is too small.\\r\\n"', '22 "Insufficient buffer.\\r\\n"'),
        },
    ),
]

# row -> (what we print, what Wine prints, kind, why we keep ours)
KNOWN = {
    row: (ours, wine, kind, why) for kind, why, rows in KNOWN_GROUPS for row, (ours, wine) in rows.items()
}


def rows(path):
    with open(path, errors="replace") as output:
        lines = output.read().splitlines()
    return [tuple(line.split(" => ", 1)) if " => " in line else (line, "") for line in lines]


def main(argv):
    if len(argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    ours, wine = rows(argv[0]), rows(argv[1])
    failures = []
    if [row for row, _ in ours] != [row for row, _ in wine]:
        failures.append(f"the two runs printed different rows ({len(ours)} against {len(wine)})")
    known_seen = {WINE_DEPARTS: 0, DOCUMENTED: 0}
    for (row, our_result), (_, wine_result) in zip(ours, wine):
        if our_result == wine_result:
            if row in KNOWN:
                print(f"note: Wine now agrees on {row}: {our_result}")
            continue
        expected = KNOWN.get(row)
        if expected and expected[0] == our_result and expected[1] == wine_result:
            known_seen[expected[2]] += 1
            print(f"known ({expected[2]}): {row} - {expected[3]}")
            continue
        failures.append(f"{row}\n  ours: {our_result}\n  Wine: {wine_result}")
    print(
        f"{len(ours)} rows compared, {sum(known_seen.values())} known differences: "
        f"{known_seen[WINE_DEPARTS]} where Wine departs from Windows, {known_seen[DOCUMENTED]} documented"
    )
    for failure in failures:
        print(f"FAIL: {failure}", file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
