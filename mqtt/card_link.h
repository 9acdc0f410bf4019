// The card as the service holds it, on the checked bus: COM2 open for as long
// as it answers, the outputs known only from what the card read back. Every
// call runs on the bus thread alone, one frame after another.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "card_session.h"
#include "command.h"
#include "line_calls.h"

namespace mqtt {

class CardLink {
public:
    CardLink() = default;
    ~CardLink() { Close(); }
    CardLink(const CardLink&) = delete;
    CardLink& operator=(const CardLink&) = delete;

    bool PortOpen() const { return portOpen_; }
    // COM2 open and the card answered its last read.
    bool Online() const { return outputs_.has_value(); }
    // What the card read back last; empty while it is offline.
    std::optional<std::uint8_t> Outputs() const { return outputs_; }

    // expects: port closed. Opens COM2 and reads the card.
    void Open();
    // expects: online. The commands in turn on the outputs read back, one
    // write frame for them all, then the card read back.
    void Carry(const std::vector<Command>& commands);
    // expects: port open. Reads the card: is it still there, and what does it hold.
    void Read();
    void Close();

private:
    void ReadBack();
    void Stopped(const AdapterStopped& stopped);
    // A condition said once, not at every retry.
    void Say(const std::string& words);

    bool portOpen_ = false;
    BusClock clock_;
    std::optional<std::uint8_t> outputs_;
    std::string said_;
};

}  // namespace mqtt
