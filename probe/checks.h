// The probe's checks, in order: the port, its modem lines, the SDA read-back,
// the card, the bus timing. Each says one line (probe_output.h); the first
// that fails ends the run, and so does a stop signal between two checks.
#pragma once

#include <string>

enum class ProbeStatus : int {
    CardAnswered = 0,
    PortFailed = 1,      // the port did not open, or its adapter stopped answering
    BusNotReadable = 2,  // no modem lines, or CTS does not follow SDA
    NoCardAtAddress = 3,
};

struct ChecksRun {
    ProbeStatus status = ProbeStatus::CardAnswered;  // of no meaning after a stop signal (program_end.h)
    std::string lastCheck;                           // the last check that ended: "SDA read-back"
};

// Opens COM2 as the relay program does, runs the checks and closes the port.
ChecksRun RunChecks();
