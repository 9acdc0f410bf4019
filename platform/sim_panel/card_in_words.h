// What the panel's parts say to a screen reader, and what it answers a
// button of the main window with, in the words a user hears: "outputs 0x05:
// P0 and P2 on", "relays 1 and 3 on", "last byte 0x05, 3 frames".
#pragma once

#include <cstdint>
#include <optional>

#include <QString>

#include "frame_strip.h"
#include "relay_card.h"

// "0x05", as the panel writes a byte.
QString HexByte(std::uint8_t byte);

// The eight outputs as one reading: the byte, then the outputs that are on.
QString OutputsInWords(std::uint8_t outputs);

// Bit 0 for relay 1 to bit 2 for relay 3, set while the relay is pulled in.
std::uint8_t RelayBitsOf(const sim::RelayCard& card);

// Relays 1 to 3, each on when its bit is set: "relays 1 and 3 on", "relay 2 on", "relays all off".
QString RelaysInWords(std::uint8_t relayBits);

// The last byte the card latched, if any yet, and how many frames it has had.
QString LastByteAndFramesInWords(std::optional<std::uint8_t> lastByte, std::uint64_t frames);

// Whether every byte of the frame was acknowledged, up to its stop.
bool FrameAcknowledged(const StripFrame& frame);

// What a press of the send button did: the relays after the frame, and whether the card took it.
QString SendAnswerInWords(std::uint8_t relayBits, bool acknowledged);
