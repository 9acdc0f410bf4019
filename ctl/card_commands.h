// The commands of relaycardctl on an opened card (card_session.h): each write
// frame is followed by a read of the card, and the run ends with the status a
// script tests.
//
//   0  sent, acknowledged and read back as sent (status: read)
//   1  the adapter stopped answering, or the card did not acknowledge
//   2  the adapter cannot read SDA back: set, byte and count sent unconfirmed;
//      on, off, pulse and status send nothing
//   3  acknowledged, but the card holds something else than was sent
//
// A stop signal ends the command before its next frame; a pulse that went out
// is undone all the same.
#pragma once

#include <functional>
#include <string>

#include "card_report.h"
#include "card_session.h"
#include "command_line.h"

struct CommandEnd {
    int status = 0;
    std::string words;  // for standard error when the status is not 0: one line, what happened and what to do
    int framesSent = 0;
};

// Called after each frame (and for status after the read) with what to print.
using ReportSink = std::function<void(const CardReport&)>;

// expects: the card opened Readable or WriteOnly, bus idle; leaves: bus idle,
// or where an adapter stopped
// outputFine: false once standard output is lost, which ends a count.
CommandEnd RunCommand(const CtlRequest& request, const CardOpening& opening, const ReportSink& report,
                      const std::function<bool()>& outputFine);
