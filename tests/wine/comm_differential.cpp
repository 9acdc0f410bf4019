// The serial functions the bus driver calls, made the same way and printed
// one result a line, so that two builds of this one source can be compared
// line by line: on Linux against our own, with MinGW against Windows' own
// (run under Wine). It does two things:
// - a table of mode strings through BuildCommDCBA, each from the same
//   starting DCB, printing the result and every field the string changed;
// - a sequence of port calls on COM2, which the caller backs with a pty that
//   it holds open, printing each result and every DCB field read back.
// Each line is "row => result"; after a call that failed, or that changed
// the last error, the result ends in " error=N", GetLastError's value.
//
// usage: comm-differential          exit 0 once everything is printed
#include <cstdio>
#include <cstring>
#include <string>

#include "untouched.h"
#include "win32_comm.h"

namespace {

// --- printing ---------------------------------------------------------------

const char* Bool(BOOL result)
{
    return result ? "TRUE" : "FALSE";
}

// The text as a C literal would write it, so blanks, tabs and line ends show.
std::string Quoted(const char* text)
{
    std::string out = "\"";
    for (const char* c = text; *c != '\0'; ++c) {
        if (*c == '\t')
            out += "\\t";
        else if (*c == '\r')
            out += "\\r";
        else if (*c == '\n')
            out += "\\n";
        else if (*c == '\\' || *c == '"')
            out += std::string("\\") + *c;
        else
            out += *c;
    }
    return out + "\"";
}

struct Field {
    const char* name;
    unsigned long (*get)(const DCB&);
};

// Every field of the DCB, by name.
const Field kFields[] = {
    {"DCBlength", [](const DCB& d) -> unsigned long { return d.DCBlength; }},
    {"BaudRate", [](const DCB& d) -> unsigned long { return d.BaudRate; }},
    {"fBinary", [](const DCB& d) -> unsigned long { return d.fBinary; }},
    {"fParity", [](const DCB& d) -> unsigned long { return d.fParity; }},
    {"fOutxCtsFlow", [](const DCB& d) -> unsigned long { return d.fOutxCtsFlow; }},
    {"fOutxDsrFlow", [](const DCB& d) -> unsigned long { return d.fOutxDsrFlow; }},
    {"fDtrControl", [](const DCB& d) -> unsigned long { return d.fDtrControl; }},
    {"fDsrSensitivity", [](const DCB& d) -> unsigned long { return d.fDsrSensitivity; }},
    {"fTXContinueOnXoff", [](const DCB& d) -> unsigned long { return d.fTXContinueOnXoff; }},
    {"fOutX", [](const DCB& d) -> unsigned long { return d.fOutX; }},
    {"fInX", [](const DCB& d) -> unsigned long { return d.fInX; }},
    {"fErrorChar", [](const DCB& d) -> unsigned long { return d.fErrorChar; }},
    {"fNull", [](const DCB& d) -> unsigned long { return d.fNull; }},
    {"fRtsControl", [](const DCB& d) -> unsigned long { return d.fRtsControl; }},
    {"fAbortOnError", [](const DCB& d) -> unsigned long { return d.fAbortOnError; }},
    {"XonLim", [](const DCB& d) -> unsigned long { return d.XonLim; }},
    {"XoffLim", [](const DCB& d) -> unsigned long { return d.XoffLim; }},
    {"ByteSize", [](const DCB& d) -> unsigned long { return d.ByteSize; }},
    {"Parity", [](const DCB& d) -> unsigned long { return d.Parity; }},
    {"StopBits", [](const DCB& d) -> unsigned long { return d.StopBits; }},
    {"XonChar", [](const DCB& d) -> unsigned long { return static_cast<unsigned char>(d.XonChar); }},
    {"XoffChar", [](const DCB& d) -> unsigned long { return static_cast<unsigned char>(d.XoffChar); }},
    {"ErrorChar", [](const DCB& d) -> unsigned long { return static_cast<unsigned char>(d.ErrorChar); }},
    {"EofChar", [](const DCB& d) -> unsigned long { return static_cast<unsigned char>(d.EofChar); }},
    {"EvtChar", [](const DCB& d) -> unsigned long { return static_cast<unsigned char>(d.EvtChar); }},
};

// " Field=value" for each field of dcb that differs from base; all when base is null.
std::string Fields(const DCB& dcb, const DCB* base)
{
    std::string out;
    for (const Field& field : kFields) {
        const unsigned long value = field.get(dcb);
        if (base == nullptr || value != field.get(*base))
            out += std::string(" ") + field.name + "=" + std::to_string(value);
    }
    return out.empty() ? " unchanged" : out;
}

void Line(const std::string& what, const std::string& result)
{
    std::printf("%s => %s\n", what.c_str(), result.c_str());
}

void BeforeCall()
{
    SetLastError(kUntouched);
}

// " error=N" when the call failed or set the last error; nothing else.
std::string LastError(BOOL result)
{
    const DWORD error = GetLastError();
    if (result && error == kUntouched)
        return "";
    return " error=" + (error == kUntouched ? std::string("untouched") : std::to_string(error));
}

std::string Outcome(BOOL result)
{
    return Bool(result) + LastError(result);
}

// --- the mode strings -------------------------------------------------------

// Every flag set and no field at a value a mode string would give it, so
// that whatever BuildCommDCBA changes shows.
DCB StartingDcb()
{
    DCB dcb;
    std::memset(&dcb, 0, sizeof dcb);
    dcb.DCBlength = sizeof(DCB);
    dcb.BaudRate = 1234;
    dcb.fBinary = 1;
    dcb.fParity = 1;
    dcb.fOutxCtsFlow = 1;
    dcb.fOutxDsrFlow = 1;
    dcb.fDtrControl = DTR_CONTROL_HANDSHAKE;
    dcb.fDsrSensitivity = 1;
    dcb.fTXContinueOnXoff = 1;
    dcb.fOutX = 1;
    dcb.fInX = 1;
    dcb.fErrorChar = 1;
    dcb.fNull = 1;
    dcb.fRtsControl = RTS_CONTROL_TOGGLE;
    dcb.fAbortOnError = 1;
    dcb.XonLim = 11;
    dcb.XoffLim = 22;
    dcb.ByteSize = 7;
    dcb.Parity = ODDPARITY;
    dcb.StopBits = ONE5STOPBITS;
    dcb.XonChar = 0x11;
    dcb.XoffChar = 0x13;
    dcb.ErrorChar = '?';
    dcb.EofChar = 0x1A;
    dcb.EvtChar = 'E';
    return dcb;
}

// clang-format off
const char* const kModeStrings[] = {
    // the short form
    "com2:91200,N,8,1", "9600,n,8,1", "9600", "9600,e,7", "9600,o,8,2", "1200,m,6,1.5", "4800,s", "9600,,,2",
    "9600,", "9600,n,8,1,x", "9600,n,8,1,X", "9600,n,8,1,p", "9600,,,,x", "9600,,,,p", " 9600 ,\tn , 8 , 1 ",
    "9600, n, 8, 1", "9600 ,n,8,1", "9600,n,8,1 ", "9600,\tn,8,1", " 9600,n,8,1", "9600,n,8,1,\tx", "9600,n,8,1 ,  p ",
    // baud rates at the edges, and the old two-digit abbreviations
    "110,n,8", "110,n,8,1", "110", "11", "15", "30", "60", "12", "24", "48", "96", "19", "10", "14", "1", "75",
    "14400", "91200", "115200", "256000", "0009600", "4294967295", "4294967296", "0", "11,n,8,1", "96,n,8,1",
    "19,n,8,1", "10,n,8,1", "110,n,8,2", "75,n,5,1.5", "91200,n,8,1", "0009600,n,8,1", "4294967295,n,8,1",
    "4294967296,n,8,1", "0,n,8,1", "0,e,7,2", "99999999999,n,8,1", "15,n,8,1", "19,n,8,1,x",
    // the short form, refused
    "9600,q", "9600,n,9", "9600,n,4", "9600,n,8,3", "9600,n,8,1.0", "9600,n,8,1,z", "9600,n,8,1,x,", ",n,8,1",
    "9600 4800", "9600;n", "-9600", "+9600", "9600.0", "0x2580", "", "   ",
    // the keyword form
    "baud=9600 parity=e data=7 stop=2", "BAUD=91200 Parity=N DATA=8 stop=1.5", "  baud = 2400\tdata= 6  ",
    "xon=on", "xon=off", "odsr=on", "octs=on", "octs=off", "idsr=on", "dtr=off", "dtr=on", "dtr=hs", "rts=off",
    "rts=on", "rts=hs", "rts=tg", "to=on", "baud=96", "baud=19", "baud=110", "baud=110 stop=1", "baud=1200 baud=4800",
    "com2: baud=91200 parity=n data=8 stop=1 octs=off odsr=off dtr=off rts=off xon=off idsr=off to=off",
    "parity=e data=7", "baud=110 data=7", "baud=0 data=7", "baud=99999999999", "baud=4800  data=7   octs=on",
    "baud=4800 ",
    // the keyword form, refused
    "baud=9600 speed=1", "baud=", "baud=0", "parity=x", "data=9", "stop=3", "xon=yes", "dtr=tg",
    "baud=9600,parity=n", "baud==9600", " baud=4800", "baud= 4800", "baud =4800",
    "baud=4800\tdata=7", "\tbaud=4800",
    // device prefixes
    "com1:9600", "COM10:9600", "COM255:9600", "\\\\.\\COM2:9600,n", "  com2 :  9600 ", "\\\\.\\com3:data=5",
    "com2:", "com0:9600", "com256:9600", "com02:9600", "com:9600", "com2 9600", "lpt1:9600", "com2:com2:9600",
    "com1:9600,n,8,1", "COM10:9600,n,8,1", "COM255:9600,n,8,1", "\\\\.\\COM2:9600,n,8,1", "  com2 :  9600,n,8,1",
    "com2 9600,n,8,1", "com0:9600,n,8,1", "com256:9600,n,8,1", "com02:9600,n,8,1", "lpt1:9600,n,8,1",
    "com2:baud=9600", "com2: baud=9600", "com3 : octs=on", "com3 :9600,n,8,1", "com3 :", "com2:  ",
    "com1:baud=9600 parity=n data=8 stop=1",
};
// clang-format on

void RunModeStrings()
{
    const DCB start = StartingDcb();
    for (const char* mode : kModeStrings) {
        DCB dcb = start;
        BeforeCall();
        const BOOL result = BuildCommDCBA(mode, &dcb);
        const std::string error = LastError(result);
        Line("BuildCommDCBA " + Quoted(mode), std::string(Bool(result)) + Fields(dcb, &start) + error);
    }
}

// --- the port calls ---------------------------------------------------------

HANDLE Open(const char* device)
{
    BeforeCall();
    return CreateFileA(device, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
}

HANDLE OpenCom2()
{
    return Open("\\\\.\\COM2");
}

std::string Opened(HANDLE handle)
{
    return (handle == INVALID_HANDLE_VALUE ? "INVALID_HANDLE_VALUE" : "a handle") +
           LastError(handle != INVALID_HANDLE_VALUE);
}

void ReadState(const std::string& what, HANDLE port)
{
    DCB dcb;
    std::memset(&dcb, 0, sizeof dcb);
    dcb.DCBlength = sizeof(DCB);
    BeforeCall();
    const BOOL result = GetCommState(port, &dcb);
    Line("GetCommState " + what,
         result ? std::string("TRUE") + Fields(dcb, nullptr) + LastError(result) : Outcome(result));
}

void SetState(const std::string& what, HANDLE port, DCB dcb)
{
    BeforeCall();
    Line("SetCommState " + what, Outcome(SetCommState(port, &dcb)));
    ReadState("after SetCommState " + what, port);
}

// What the bus driver's OpenPort hands to SetCommState: the port's state, the
// mode string on it, and the flag word set to 1 (fBinary alone).
DCB OpenPortsDcb(HANDLE port)
{
    DCB dcb;
    std::memset(&dcb, 0, sizeof dcb);
    dcb.DCBlength = sizeof(DCB);
    GetCommState(port, &dcb);
    BuildCommDCBA("com2:91200,N,8,1", &dcb);
    const DWORD onlyBinary = 1;
    std::memcpy(reinterpret_cast<char*>(&dcb) + 2 * sizeof(DWORD), &onlyBinary, sizeof onlyBinary);
    return dcb;
}

void LineCalls(const std::string& what, HANDLE port)
{
    const struct {
        const char* name;
        DWORD function;
    } escapes[] = {{"SETDTR", SETDTR}, {"CLRDTR", CLRDTR}, {"SETRTS", SETRTS}, {"CLRRTS", CLRRTS}};
    for (const auto& escape : escapes) {
        BeforeCall();
        Line(std::string("EscapeCommFunction ") + escape.name + " " + what,
             Outcome(EscapeCommFunction(port, escape.function)));
    }
    DWORD status = 0xABCD;
    BeforeCall();
    const BOOL result = GetCommModemStatus(port, &status);
    const std::string error = LastError(result);
    Line("GetCommModemStatus " + what, std::string(Bool(result)) + " status=" + std::to_string(status) + error);
}

// Every call OpenPort and the line operations make, on a handle that is no open port.
void CallsOnAHandleThatIsNotOpen(const std::string& what, HANDLE port)
{
    DCB dcb;
    std::memset(&dcb, 0, sizeof dcb);
    dcb.DCBlength = sizeof(DCB);
    dcb.BaudRate = 9600;
    dcb.ByteSize = 8;
    ReadState(what, port);
    BeforeCall();
    Line("SetCommState " + what, Outcome(SetCommState(port, &dcb)));
    COMMTIMEOUTS timeouts = {1, 1, 10, 10, 10};
    BeforeCall();
    Line("SetCommTimeouts " + what, Outcome(SetCommTimeouts(port, &timeouts)));
    LineCalls(what, port);
}

void RunPortCalls()
{
    HANDLE port = OpenCom2();
    Line("CreateFileA COM2", Opened(port));
    if (port == INVALID_HANDLE_VALUE)
        return;
    HANDLE second = OpenCom2();
    Line("CreateFileA COM2 while it is held", Opened(second));
    if (second != INVALID_HANDLE_VALUE)
        CloseHandle(second);

    ReadState("of the fresh port", port);
    SetState("as OpenPort makes it", port, OpenPortsDcb(port));

    DCB dcb;
    std::memset(&dcb, 0, sizeof dcb);
    dcb.DCBlength = sizeof(DCB);
    GetCommState(port, &dcb);
    dcb.BaudRate = 9600;
    dcb.ByteSize = 8;
    dcb.StopBits = TWOSTOPBITS;
    dcb.fOutX = 1;
    dcb.fInX = 1;
    dcb.XonChar = 0x11;
    dcb.XoffChar = 0x13;
    dcb.fDtrControl = DTR_CONTROL_ENABLE;
    dcb.fRtsControl = RTS_CONTROL_ENABLE;
    SetState("9600 8N2 with XON/XOFF", port, dcb);

    dcb.BaudRate = 19200;
    dcb.StopBits = ONESTOPBIT;
    dcb.fOutX = 0;
    dcb.fInX = 0;
    dcb.fOutxCtsFlow = 1;
    dcb.fRtsControl = RTS_CONTROL_HANDSHAKE;
    SetState("19200 8N1 with CTS flow", port, dcb);

    DCB refused = dcb;
    refused.ByteSize = 4;
    SetState("with 4 data bits", port, refused);
    refused = dcb;
    refused.StopBits = ONE5STOPBITS;
    SetState("with 1.5 stop bits and 8 data bits", port, refused);

    COMMTIMEOUTS timeouts = {1, 1, 10, 10, 10};
    BeforeCall();
    Line("SetCommTimeouts as OpenPort sets them", Outcome(SetCommTimeouts(port, &timeouts)));
    LineCalls("on the open port", port);
    BeforeCall();
    Line("CloseHandle", Outcome(CloseHandle(port)));

    CallsOnAHandleThatIsNotOpen("on the closed handle", port);
    BeforeCall();
    Line("CloseHandle on the closed handle", Outcome(CloseHandle(port)));

    // What OpenPort goes on with after a failed open, and before any open.
    CallsOnAHandleThatIsNotOpen("on INVALID_HANDLE_VALUE", INVALID_HANDLE_VALUE);
    CallsOnAHandleThatIsNotOpen("on the handle 0", nullptr);
    BeforeCall();
    Line("CloseHandle on the handle 0", Outcome(CloseHandle(nullptr)));

    port = OpenCom2();
    Line("CreateFileA COM2 again", Opened(port));
    if (port != INVALID_HANDLE_VALUE) {
        BeforeCall();
        Line("CloseHandle again", Outcome(CloseHandle(port)));
    }

    // COM3 stands for a device that is not there.
    port = Open("\\\\.\\COM3");
    Line("CreateFileA COM3, a device that is not there", Opened(port));
}

// --- the words for the last errors ------------------------------------------

void RunSystemMessages()
{
    // The last errors our functions set, and one that has no message.
    const DWORD errors[] = {0, 2, 5, 6, 31, 50, 87, 122, 0x2C0FFEE0};
    for (const DWORD error : errors) {
        char text[512];
        BeforeCall();
        const DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error,
                                            0, text, sizeof text, nullptr);
        Line("FormatMessageA " + std::to_string(error),
             length == 0 ? Outcome(FALSE) : std::to_string(length) + " " + Quoted(text) + LastError(TRUE));
    }
    char small[8];
    BeforeCall();
    const DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, 2, 0,
                                        small, sizeof small, nullptr);
    Line("FormatMessageA 2 into 8 bytes", length == 0 ? Outcome(FALSE) : std::to_string(length));
}

}  // namespace

int main()
{
    RunModeStrings();
    RunPortCalls();
    RunSystemMessages();
    return 0;
}
