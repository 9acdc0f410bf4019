// The relay console's logic: the port the relay card hangs on, the relay
// byte, the counting pattern, and the frames that carry them to the card.
// Each operation is the whole work of one event of the main window, and
// none of them needs the window.
#pragma once

#include <cstdint>

// The port opened at start-up; decides whether it is closed at the end.
extern bool PortOpen;

// Bit 0 relay 1, bit 1 relay 2, bit 2 relay 3; bits 3 to 7 stay 0.
extern std::uint8_t RelayByte;

// The next value of the counting pattern; always 0 to 254.
extern std::int32_t Counter;

// clang-format off
extern const char* const RelayPortMode;      // "com2:91200,N,8,1"
constexpr std::uint8_t RelayCardAddress = 0x70;  // 7-bit 0x38, write
// clang-format on

void InitRelayPort();
void SetRelayBit(int Index);    // Index 0..2
void ClearRelayBit(int Index);  // Index 0..2

// Start, address byte, one data byte, stop.
void SendRelayFrame(std::uint8_t Data);

// The four operations behind the main window's events.
// clang-format off
void StartRelayConsole();                                 // the window is created
void SendRelayState(bool Relay1, bool Relay2, bool Relay3);  // the send button
void SendCountingStep();                                   // a timer tick
void ShutDownRelayConsole();                               // the window closes
// clang-format on
