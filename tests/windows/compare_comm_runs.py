#!/usr/bin/env python3
"""Compares what comm_differential printed on our serial functions and on Wine's.

Line by line, each "row => result". A row may differ only where KNOWN lists it,
with what each side prints there and why; any other difference fails.

usage: compare_comm_runs.py OURS WINE
"""
import sys

# Where Wine departs from the Windows documentation (or is stricter than we are),
# each with its reason: row -> (what we print, what Wine prints).
KNOWN_GROUPS = [
    (
        (
            "Wine's short form wants all four of baud rate, parity, data bits and stop bits. The mode command's "
            'own form, baud[,parity[,data[,stop[,retry]]]], lets the later ones go and an empty field names '
            'nothing; we take that, the two-digit rates (96 for 9600) and the two stop bits of 110 baud with it.'
        ),
        {
            'BuildCommDCBA "9600"': ('TRUE BaudRate=9600 fOutxCtsFlow=0 fOutxDsrFlow=0 fDtrControl=1 fOutX=0 fInX=0 fRtsControl=1', 'FALSE unchanged'),
            'BuildCommDCBA "9600,e,7"': ('TRUE BaudRate=9600 fOutxCtsFlow=0 fOutxDsrFlow=0 fDtrControl=1 fOutX=0 fInX=0 fRtsControl=1 Parity=2', 'FALSE unchanged'),
            'BuildCommDCBA "4800,s"': ('TRUE BaudRate=4800 fOutxCtsFlow=0 fOutxDsrFlow=0 fDtrControl=1 fOutX=0 fInX=0 fRtsControl=1 Parity=4', 'FALSE unchanged'),
            'BuildCommDCBA "9600,,,2"': ('TRUE BaudRate=9600 fOutxCtsFlow=0 fOutxDsrFlow=0 fDtrControl=1 fOutX=0 fInX=0 fRtsControl=1 StopBits=2', 'FALSE unchanged'),
            'BuildCommDCBA "9600,"': ('TRUE BaudRate=9600 fOutxCtsFlow=0 fOutxDsrFlow=0 fDtrControl=1 fOutX=0 fInX=0 fRtsControl=1', 'FALSE unchanged'),
            'BuildCommDCBA "9600,,,,x"': ('TRUE BaudRate=9600 fOutxCtsFlow=0 fOutxDsrFlow=0 fDtrControl=1 fRtsControl=1', 'FALSE unchanged'),
            'BuildCommDCBA "9600,,,,p"': ('TRUE BaudRate=9600 fOutX=0 fInX=0 fRtsControl=2', 'FALSE unchanged'),
            'BuildCommDCBA "110,n,8"': ('TRUE BaudRate=110 fOutxCtsFlow=0 fOutxDsrFlow=0 fDtrControl=1 fOutX=0 fInX=0 fRtsControl=1 ByteSize=8 Parity=0 StopBits=2', 'FALSE unchanged'),
            'BuildCommDCBA "110"': ('TRUE BaudRate=110 fOutxCtsFlow=0 fOutxDsrFlow=0 fDtrControl=1 fOutX=0 fInX=0 fRtsControl=1 StopBits=2', 'FALSE unchanged'),
            'BuildCommDCBA "11"': ('TRUE BaudRate=110 fOutxCtsFlow=0 fOutxDsrFlow=0 fDtrControl=1 fOutX=0 fInX=0 fRtsControl=1 StopBits=2', 'FALSE unchanged'),
            'BuildCommDCBA "15"': ('TRUE BaudRate=150 fOutxCtsFlow=0 fOutxDsrFlow=0 fDtrControl=1 fOutX=0 fInX=0 fRtsControl=1', 'FALSE unchanged'),
            'BuildCommDCBA "30"': ('TRUE BaudRate=300 fOutxCtsFlow=0 fOutxDsrFlow=0 fDtrControl=1 fOutX=0 fInX=0 fRtsControl=1', 'FALSE unchanged'),
            'BuildCommDCBA "60"': ('TRUE BaudRate=600 fOutxCtsFlow=0 fOutxDsrFlow=0 fDtrControl=1 fOutX=0 fInX=0 fRtsControl=1', 'FALSE unchanged'),
            'BuildCommDCBA "12"': ('TRUE BaudRate=1200 fOutxCtsFlow=0 fOutxDsrFlow=0 fDtrControl=1 fOutX=0 fInX=0 fRtsControl=1', 'FALSE unchanged'),
            'BuildCommDCBA "24"': ('TRUE BaudRate=2400 fOutxCtsFlow=0 fOutxDsrFlow=0 fDtrControl=1 fOutX=0 fInX=0 fRtsControl=1', 'FALSE unchanged'),
            'BuildCommDCBA "48"': ('TRUE BaudRate=4800 fOutxCtsFlow=0 fOutxDsrFlow=0 fDtrControl=1 fOutX=0 fInX=0 fRtsControl=1', 'FALSE unchanged'),
            'BuildCommDCBA "96"': ('TRUE BaudRate=9600 fOutxCtsFlow=0 fOutxDsrFlow=0 fDtrControl=1 fOutX=0 fInX=0 fRtsControl=1', 'FALSE unchanged'),
            'BuildCommDCBA "19"': ('TRUE BaudRate=19200 fOutxCtsFlow=0 fOutxDsrFlow=0 fDtrControl=1 fOutX=0 fInX=0 fRtsControl=1', 'FALSE unchanged'),
            'BuildCommDCBA "10"': ('TRUE BaudRate=10 fOutxCtsFlow=0 fOutxDsrFlow=0 fDtrControl=1 fOutX=0 fInX=0 fRtsControl=1', 'FALSE unchanged'),
            'BuildCommDCBA "14"': ('TRUE BaudRate=14 fOutxCtsFlow=0 fOutxDsrFlow=0 fDtrControl=1 fOutX=0 fInX=0 fRtsControl=1', 'FALSE unchanged'),
            'BuildCommDCBA "1"': ('TRUE BaudRate=1 fOutxCtsFlow=0 fOutxDsrFlow=0 fDtrControl=1 fOutX=0 fInX=0 fRtsControl=1', 'FALSE unchanged'),
            'BuildCommDCBA "75"': ('TRUE BaudRate=75 fOutxCtsFlow=0 fOutxDsrFlow=0 fDtrControl=1 fOutX=0 fInX=0 fRtsControl=1', 'FALSE unchanged'),
            'BuildCommDCBA "14400"': ('TRUE BaudRate=14400 fOutxCtsFlow=0 fOutxDsrFlow=0 fDtrControl=1 fOutX=0 fInX=0 fRtsControl=1', 'FALSE unchanged'),
            'BuildCommDCBA "91200"': ('TRUE BaudRate=91200 fOutxCtsFlow=0 fOutxDsrFlow=0 fDtrControl=1 fOutX=0 fInX=0 fRtsControl=1', 'FALSE unchanged'),
            'BuildCommDCBA "115200"': ('TRUE BaudRate=115200 fOutxCtsFlow=0 fOutxDsrFlow=0 fDtrControl=1 fOutX=0 fInX=0 fRtsControl=1', 'FALSE unchanged'),
            'BuildCommDCBA "256000"': ('TRUE BaudRate=256000 fOutxCtsFlow=0 fOutxDsrFlow=0 fDtrControl=1 fOutX=0 fInX=0 fRtsControl=1', 'FALSE unchanged'),
            'BuildCommDCBA "0009600"': ('TRUE BaudRate=9600 fOutxCtsFlow=0 fOutxDsrFlow=0 fDtrControl=1 fOutX=0 fInX=0 fRtsControl=1', 'FALSE unchanged'),
            'BuildCommDCBA "4294967295"': ('TRUE BaudRate=4294967295 fOutxCtsFlow=0 fOutxDsrFlow=0 fDtrControl=1 fOutX=0 fInX=0 fRtsControl=1', 'FALSE unchanged'),
            'BuildCommDCBA "com1:9600"': ('TRUE BaudRate=9600 fOutxCtsFlow=0 fOutxDsrFlow=0 fDtrControl=1 fOutX=0 fInX=0 fRtsControl=1', 'FALSE unchanged'),
            'BuildCommDCBA "COM10:9600"': ('TRUE BaudRate=9600 fOutxCtsFlow=0 fOutxDsrFlow=0 fDtrControl=1 fOutX=0 fInX=0 fRtsControl=1', 'FALSE unchanged'),
            'BuildCommDCBA "COM255:9600"': ('TRUE BaudRate=9600 fOutxCtsFlow=0 fOutxDsrFlow=0 fDtrControl=1 fOutX=0 fInX=0 fRtsControl=1', 'FALSE unchanged'),
            'BuildCommDCBA "\\\\\\\\.\\\\COM2:9600,n"': ('TRUE BaudRate=9600 fOutxCtsFlow=0 fOutxDsrFlow=0 fDtrControl=1 fOutX=0 fInX=0 fRtsControl=1 Parity=0', 'FALSE unchanged'),
            'BuildCommDCBA "  com2 :  9600 "': ('TRUE BaudRate=9600 fOutxCtsFlow=0 fOutxDsrFlow=0 fDtrControl=1 fOutX=0 fInX=0 fRtsControl=1', 'FALSE unchanged'),
            'BuildCommDCBA "com2 9600"': ('TRUE BaudRate=9600 fOutxCtsFlow=0 fOutxDsrFlow=0 fDtrControl=1 fOutX=0 fInX=0 fRtsControl=1', 'FALSE unchanged'),
        },
    ),
    (
        (
            'Wine takes a blank after a comma but not a tab; we take either as a blank.'
        ),
        {
            'BuildCommDCBA " 9600 ,\\tn , 8 , 1 "': ('TRUE BaudRate=9600 fOutxCtsFlow=0 fOutxDsrFlow=0 fDtrControl=1 fOutX=0 fInX=0 fRtsControl=1 ByteSize=8 Parity=0 StopBits=0', 'FALSE unchanged'),
            'BuildCommDCBA "9600,\\tn,8,1"': ('TRUE BaudRate=9600 fOutxCtsFlow=0 fOutxDsrFlow=0 fDtrControl=1 fOutX=0 fInX=0 fRtsControl=1 ByteSize=8 Parity=0 StopBits=0', 'FALSE unchanged'),
        },
    ),
    (
        (
            'Wine reads a rate beyond 32 bits as 4294967295; we refuse a rate that does not fit the DCB.'
        ),
        {
            'BuildCommDCBA "4294967296,n,8,1"': ('FALSE unchanged', 'TRUE BaudRate=4294967295 fOutxCtsFlow=0 fOutxDsrFlow=0 fDtrControl=1 fOutX=0 fInX=0 fRtsControl=1 ByteSize=8 Parity=0 StopBits=0'),
        },
    ),
    (
        (
            'Wine takes a rate of 0 baud; no port runs at 0 baud, so we refuse it.'
        ),
        {
            'BuildCommDCBA "0,n,8,1"': ('FALSE unchanged', 'TRUE BaudRate=0 fOutxCtsFlow=0 fOutxDsrFlow=0 fDtrControl=1 fOutX=0 fInX=0 fRtsControl=1 ByteSize=8 Parity=0 StopBits=0'),
            'BuildCommDCBA "baud=0"': ('FALSE unchanged', 'TRUE BaudRate=0 StopBits=0'),
        },
    ),
    (
        (
            'Wine takes a string that names nothing as a keyword form, and sets one stop bit; we refuse it, as '
            'there is nothing to build.'
        ),
        {
            'BuildCommDCBA ""': ('FALSE unchanged', 'TRUE StopBits=0'),
            'BuildCommDCBA "com2:"': ('FALSE unchanged', 'TRUE StopBits=0'),
        },
    ),
    (
        (
            "Wine refuses blanks around '='; we allow them."
        ),
        {
            'BuildCommDCBA "  baud = 2400\\tdata= 6  "': ('TRUE BaudRate=2400 ByteSize=6', 'FALSE unchanged'),
        },
    ),
    (
        (
            "Wine's keyword form sets one stop bit whenever the string names none; the keyword form changes only "
            'what it names.'
        ),
        {
            'BuildCommDCBA "xon=on"': ('TRUE unchanged', 'TRUE StopBits=0'),
            'BuildCommDCBA "xon=off"': ('TRUE fOutX=0 fInX=0', 'TRUE fOutX=0 fInX=0 StopBits=0'),
            'BuildCommDCBA "odsr=on"': ('TRUE unchanged', 'TRUE StopBits=0'),
            'BuildCommDCBA "octs=on"': ('TRUE unchanged', 'TRUE StopBits=0'),
            'BuildCommDCBA "octs=off"': ('TRUE fOutxCtsFlow=0', 'TRUE fOutxCtsFlow=0 StopBits=0'),
            'BuildCommDCBA "idsr=on"': ('TRUE unchanged', 'TRUE StopBits=0'),
            'BuildCommDCBA "dtr=off"': ('TRUE fDtrControl=0', 'TRUE fDtrControl=0 StopBits=0'),
            'BuildCommDCBA "dtr=on"': ('TRUE fDtrControl=1', 'TRUE fDtrControl=1 StopBits=0'),
            'BuildCommDCBA "rts=off"': ('TRUE fRtsControl=0', 'TRUE fRtsControl=0 StopBits=0'),
            'BuildCommDCBA "rts=on"': ('TRUE fRtsControl=1', 'TRUE fRtsControl=1 StopBits=0'),
            'BuildCommDCBA "to=on"': ('TRUE unchanged', 'TRUE StopBits=0'),
            'BuildCommDCBA "baud=1200 baud=4800"': ('TRUE BaudRate=4800', 'TRUE BaudRate=4800 StopBits=0'),
            'BuildCommDCBA "com2:baud=9600"': ('TRUE BaudRate=9600', 'TRUE BaudRate=9600 StopBits=0'),
            'BuildCommDCBA "com2: baud=9600"': ('TRUE BaudRate=9600', 'TRUE BaudRate=9600 StopBits=0'),
        },
    ),
    (
        (
            'Wine refuses dtr=hs, the DTR handshake the mode command documents.'
        ),
        {
            'BuildCommDCBA "dtr=hs"': ('TRUE unchanged', 'FALSE unchanged'),
        },
    ),
    (
        (
            'Wine refuses rts=hs and rts=tg, the RTS handshake and toggle the mode command documents.'
        ),
        {
            'BuildCommDCBA "rts=hs"': ('TRUE fRtsControl=2', 'FALSE unchanged'),
            'BuildCommDCBA "rts=tg"': ('TRUE unchanged', 'FALSE unchanged'),
        },
    ),
    (
        (
            'Wine takes baud=96 as 96 baud; a two-digit rate is the old abbreviation (96 for 9600) in either '
            'form.'
        ),
        {
            'BuildCommDCBA "baud=96"': ('TRUE BaudRate=9600', 'TRUE BaudRate=96 StopBits=0'),
            'BuildCommDCBA "baud=19"': ('TRUE BaudRate=19200', 'TRUE BaudRate=19 StopBits=0'),
        },
    ),
    (
        (
            "Wine's parser knows the prefix COMn only, not the device path \\\\.\\COMn that CreateFileA takes; we "
            'take both.'
        ),
        {
            'BuildCommDCBA "\\\\\\\\.\\\\com3:data=5"': ('TRUE ByteSize=5', 'FALSE unchanged'),
            'BuildCommDCBA "\\\\\\\\.\\\\COM2:9600,n,8,1"': ('TRUE BaudRate=9600 fOutxCtsFlow=0 fOutxDsrFlow=0 fDtrControl=1 fOutX=0 fInX=0 fRtsControl=1 ByteSize=8 Parity=0 StopBits=0', 'FALSE unchanged'),
        },
    ),
    (
        (
            'Wine refuses a blank between COMn and its colon; we allow it.'
        ),
        {
            'BuildCommDCBA "  com2 :  9600,n,8,1"': ('TRUE BaudRate=9600 fOutxCtsFlow=0 fOutxDsrFlow=0 fDtrControl=1 fOutX=0 fInX=0 fRtsControl=1 ByteSize=8 Parity=0 StopBits=0', 'FALSE unchanged'),
        },
    ),
    (
        (
            'Wine takes any COM number in the prefix; we take COM1 to COM255, the ports CreateFileA opens here.'
        ),
        {
            'BuildCommDCBA "com256:9600,n,8,1"': ('FALSE unchanged', 'TRUE BaudRate=9600 fOutxCtsFlow=0 fOutxDsrFlow=0 fDtrControl=1 fOutX=0 fInX=0 fRtsControl=1 ByteSize=8 Parity=0 StopBits=0'),
        },
    ),
    (
        (
            'Wine lets a second open of a held port succeed; share mode 0 is exclusive use, so the second open '
            'fails.'
        ),
        {
            'CreateFileA COM2 while it is held': ('INVALID_HANDLE_VALUE', 'a handle'),
        },
    ),
    (
        (
            "Wine reports XonLim and XoffLim as 10, ErrorChar as 255 and EofChar as 4 (the tty's end-of-file "
            'character); a tty holds none of these, so we report what SetCommState last took (0 on a fresh port).'
        ),
        {
            'GetCommState of the fresh port': ('TRUE DCBlength=28 BaudRate=38400 fBinary=1 fParity=0 fOutxCtsFlow=0 fOutxDsrFlow=0 fDtrControl=1 fDsrSensitivity=0 fTXContinueOnXoff=0 fOutX=1 fInX=0 fErrorChar=0 fNull=0 fRtsControl=1 fAbortOnError=0 XonLim=0 XoffLim=0 ByteSize=8 Parity=0 StopBits=0 XonChar=17 XoffChar=19 ErrorChar=0 EofChar=0 EvtChar=0', 'TRUE DCBlength=28 BaudRate=38400 fBinary=1 fParity=0 fOutxCtsFlow=0 fOutxDsrFlow=0 fDtrControl=1 fDsrSensitivity=0 fTXContinueOnXoff=0 fOutX=1 fInX=0 fErrorChar=0 fNull=0 fRtsControl=1 fAbortOnError=0 XonLim=10 XoffLim=10 ByteSize=8 Parity=0 StopBits=0 XonChar=17 XoffChar=19 ErrorChar=255 EofChar=4 EvtChar=0'),
            'GetCommState after SetCommState 9600 8N2 with XON/XOFF': ('TRUE DCBlength=28 BaudRate=9600 fBinary=1 fParity=0 fOutxCtsFlow=0 fOutxDsrFlow=0 fDtrControl=1 fDsrSensitivity=0 fTXContinueOnXoff=0 fOutX=1 fInX=1 fErrorChar=0 fNull=0 fRtsControl=1 fAbortOnError=0 XonLim=0 XoffLim=0 ByteSize=8 Parity=0 StopBits=2 XonChar=17 XoffChar=19 ErrorChar=0 EofChar=0 EvtChar=0', 'TRUE DCBlength=28 BaudRate=9600 fBinary=1 fParity=0 fOutxCtsFlow=0 fOutxDsrFlow=0 fDtrControl=1 fDsrSensitivity=0 fTXContinueOnXoff=0 fOutX=1 fInX=1 fErrorChar=0 fNull=0 fRtsControl=1 fAbortOnError=0 XonLim=10 XoffLim=10 ByteSize=8 Parity=0 StopBits=2 XonChar=17 XoffChar=19 ErrorChar=255 EofChar=4 EvtChar=0'),
        },
    ),
    (
        (
            "Wine leaves the pty at 38400 baud when told 91200 (the relay card's rate), where the tty takes any "
            'rate, and reads DTR and RTS control back as ENABLE; we set 91200 and report the control modes last '
            'set: DISABLE after OpenPort. The limits and characters as above.'
        ),
        {
            'GetCommState after SetCommState as OpenPort makes it': ('TRUE DCBlength=28 BaudRate=91200 fBinary=1 fParity=0 fOutxCtsFlow=0 fOutxDsrFlow=0 fDtrControl=0 fDsrSensitivity=0 fTXContinueOnXoff=0 fOutX=0 fInX=0 fErrorChar=0 fNull=0 fRtsControl=0 fAbortOnError=0 XonLim=0 XoffLim=0 ByteSize=8 Parity=0 StopBits=0 XonChar=17 XoffChar=19 ErrorChar=0 EofChar=0 EvtChar=0', 'TRUE DCBlength=28 BaudRate=38400 fBinary=1 fParity=0 fOutxCtsFlow=0 fOutxDsrFlow=0 fDtrControl=1 fDsrSensitivity=0 fTXContinueOnXoff=0 fOutX=0 fInX=0 fErrorChar=0 fNull=0 fRtsControl=1 fAbortOnError=0 XonLim=10 XoffLim=10 ByteSize=8 Parity=0 StopBits=0 XonChar=17 XoffChar=19 ErrorChar=255 EofChar=4 EvtChar=0'),
        },
    ),
    (
        (
            'Wine reads RTS control back as ENABLE after RTS_CONTROL_HANDSHAKE was set; we report the mode last '
            'set. The limits and characters as above.'
        ),
        {
            'GetCommState after SetCommState 19200 8N1 with CTS flow': ('TRUE DCBlength=28 BaudRate=19200 fBinary=1 fParity=0 fOutxCtsFlow=1 fOutxDsrFlow=0 fDtrControl=1 fDsrSensitivity=0 fTXContinueOnXoff=0 fOutX=0 fInX=0 fErrorChar=0 fNull=0 fRtsControl=2 fAbortOnError=0 XonLim=0 XoffLim=0 ByteSize=8 Parity=0 StopBits=0 XonChar=17 XoffChar=19 ErrorChar=0 EofChar=0 EvtChar=0', 'TRUE DCBlength=28 BaudRate=19200 fBinary=1 fParity=0 fOutxCtsFlow=1 fOutxDsrFlow=0 fDtrControl=1 fDsrSensitivity=0 fTXContinueOnXoff=0 fOutX=0 fInX=0 fErrorChar=0 fNull=0 fRtsControl=1 fAbortOnError=0 XonLim=10 XoffLim=10 ByteSize=8 Parity=0 StopBits=0 XonChar=17 XoffChar=19 ErrorChar=255 EofChar=4 EvtChar=0'),
            'GetCommState after SetCommState with 4 data bits': ('TRUE DCBlength=28 BaudRate=19200 fBinary=1 fParity=0 fOutxCtsFlow=1 fOutxDsrFlow=0 fDtrControl=1 fDsrSensitivity=0 fTXContinueOnXoff=0 fOutX=0 fInX=0 fErrorChar=0 fNull=0 fRtsControl=2 fAbortOnError=0 XonLim=0 XoffLim=0 ByteSize=8 Parity=0 StopBits=0 XonChar=17 XoffChar=19 ErrorChar=0 EofChar=0 EvtChar=0', 'TRUE DCBlength=28 BaudRate=19200 fBinary=1 fParity=0 fOutxCtsFlow=1 fOutxDsrFlow=0 fDtrControl=1 fDsrSensitivity=0 fTXContinueOnXoff=0 fOutX=0 fInX=0 fErrorChar=0 fNull=0 fRtsControl=1 fAbortOnError=0 XonLim=10 XoffLim=10 ByteSize=8 Parity=0 StopBits=0 XonChar=17 XoffChar=19 ErrorChar=255 EofChar=4 EvtChar=0'),
        },
    ),
    (
        (
            'Wine takes 1.5 stop bits with 8 data bits and gives the tty 2; the DCB documents 1.5 stop bits with '
            '6, 7 or 8 data bits as invalid, so we refuse and the port stays as it was.'
        ),
        {
            'SetCommState with 1.5 stop bits and 8 data bits': ('FALSE', 'TRUE'),
            'GetCommState after SetCommState with 1.5 stop bits and 8 data bits': ('TRUE DCBlength=28 BaudRate=19200 fBinary=1 fParity=0 fOutxCtsFlow=1 fOutxDsrFlow=0 fDtrControl=1 fDsrSensitivity=0 fTXContinueOnXoff=0 fOutX=0 fInX=0 fErrorChar=0 fNull=0 fRtsControl=2 fAbortOnError=0 XonLim=0 XoffLim=0 ByteSize=8 Parity=0 StopBits=0 XonChar=17 XoffChar=19 ErrorChar=0 EofChar=0 EvtChar=0', 'TRUE DCBlength=28 BaudRate=19200 fBinary=1 fParity=0 fOutxCtsFlow=1 fOutxDsrFlow=0 fDtrControl=1 fDsrSensitivity=0 fTXContinueOnXoff=0 fOutX=0 fInX=0 fErrorChar=0 fNull=0 fRtsControl=1 fAbortOnError=0 XonLim=10 XoffLim=10 ByteSize=8 Parity=0 StopBits=2 XonChar=17 XoffChar=19 ErrorChar=255 EofChar=4 EvtChar=0'),
        },
    ),
    (
        (
            'Both fail on a pty, which has no modem lines; Wine writes 0 into the status first, we leave the '
            "caller's value alone."
        ),
        {
            'GetCommModemStatus on the open port': ('FALSE status=43981', 'FALSE status=0'),
        },
    ),
]

# row -> (what we print, what Wine prints, why we keep ours)
KNOWN = {row: (ours, wine, why) for why, rows in KNOWN_GROUPS for row, (ours, wine) in rows.items()}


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
    known_seen = 0
    for (row, our_result), (_, wine_result) in zip(ours, wine):
        if our_result == wine_result:
            if row in KNOWN:
                print(f"note: Wine now agrees on {row}: {our_result}")
            continue
        expected = KNOWN.get(row)
        if expected and expected[0] == our_result and expected[1] == wine_result:
            known_seen += 1
            print(f"known: {row} - {expected[2]}")
            continue
        failures.append(f"{row}\n  ours: {our_result}\n  Wine: {wine_result}")
    print(f"{len(ours)} rows compared, {known_seen} known differences")
    for failure in failures:
        print(f"FAIL: {failure}", file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
