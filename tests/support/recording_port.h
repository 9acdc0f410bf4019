// A port that records every call the bus driver makes on it, installed in the
// stand-in's handle table and made PortHandle. CTS answers from a script.
#pragma once

#include <string>
#include <vector>

#include "i2c.h"
#include "open_ports.h"

class RecordingBackend : public win32::PortBackend {
public:
    explicit RecordingBackend(std::vector<std::string>& calls) : calls_(calls) {}

    DWORD modemStatus = MS_CTS_ON;
    std::vector<DWORD> modemStatusScript;  // answered first, one a read, before modemStatus
    bool modemStatusFails = false;
    bool dtr = true;
    bool rts = true;

    bool GetState(DCB&) override { return true; }
    bool SetState(const DCB&) override { return true; }
    bool SetTimeouts(const COMMTIMEOUTS&) override { return true; }
    bool SetLine(win32::ControlLine line, bool raised) override
    {
        (line == win32::ControlLine::DTR ? dtr : rts) = raised;
        calls_.push_back(std::string(line == win32::ControlLine::DTR ? "D" : "C") + (raised ? "1" : "0"));
        return true;
    }
    bool ModemStatus(DWORD& status) override
    {
        calls_.push_back("R");
        status = scriptRead_ < modemStatusScript.size() ? modemStatusScript[scriptRead_++] : modemStatus;
        return !modemStatusFails;
    }
    // SetCommState's line control is no call of the bus driver's.
    bool SetLineForState(win32::ControlLine, bool) override { return true; }
    bool Levels(win32::LineLevels&) override { return false; }

private:
    std::vector<std::string>& calls_;
    std::size_t scriptRead_ = 0;
};

// Makes a RecordingBackend the open port for one scope.
class RecordingPort {
public:
    RecordingPort()
    {
        auto backend = std::make_unique<RecordingBackend>(calls);
        backend_ = backend.get();
        handle_ = win32::RegisterPort({"COM2", {}, std::move(backend)});
        PortHandle = handle_;
    }
    ~RecordingPort()
    {
        win32::ForgetPort(handle_);
        PortHandle = 0;
    }
    RecordingPort(const RecordingPort&) = delete;
    RecordingPort& operator=(const RecordingPort&) = delete;

    RecordingBackend& Backend() { return *backend_; }

    std::vector<std::string> calls;  // "D1" SETDTR, "D0" CLRDTR, "C1" SETRTS, "C0" CLRRTS, "R" a status read

private:
    RecordingBackend* backend_;
    HANDLE handle_;
};
