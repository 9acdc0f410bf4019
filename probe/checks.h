// The probe's checks, in order: the port, its modem status, the SDA read-back,
// the card, the bus timing. Each says one line (probe_output.h); the first
// that fails ends the run.
#pragma once

enum class ProbeStatus : int {
    CardAnswered = 0,
    PortDidNotOpen = 1,
    BusNotReadable = 2,  // no modem status, or CTS does not follow SDA
    NoCardAtAddress = 3,
};

// Opens COM2 as the relay program does, runs the checks and closes the port.
ProbeStatus RunChecks();
