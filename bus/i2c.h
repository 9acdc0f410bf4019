// The bus driver: the serial port's handshake lines as an I2C bus, and a
// software bus master on them.
//
//   DTR -> SDA (driven by the PC)   set = high (released)
//   RTS -> SCL                      set = high
//   CTS <- SDA (read back)          on  = high
//
// The bus is idle when DTR and RTS are both set.
#pragma once

#include <cstdint>
#include <string>

#include "win32_comm.h"

// Serial port lines

// The one open port; 0 before the first open and after ClosePort. A failed
// open leaves INVALID_HANDLE_VALUE here.
extern HANDLE PortHandle;

// Opens the port named before the ':' of Mode ("com2:91200,N,8,1") and hands
// DTR and RTS to EscapeCommFunction alone. True when SetCommState took it.
bool OpenPort(const std::string& Mode);
// "com2" for "com2:91200,N,8,1", and the path OpenPort opens for it ("\\.\com2").
std::string DeviceNameOf(const std::string& Mode);
std::string DevicePathOf(const std::string& DeviceName);
void SetPortTimeouts(int Constant);
void ClosePort();

void SetSDA(bool Level);
void SetSCL(bool Level);
bool ReadSDA();

// I2C bus master (transmitter only)

// 1 when the receiver pulled SDA low at the last acknowledge clock, else 0.
extern std::int32_t AckReceived;

void BusDelay();
void I2CIdle();
void I2CStart();
void I2CStop();
void I2CWriteByte(std::uint8_t Value);
