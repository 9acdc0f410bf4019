// How fast the bus runs on this port: the bus timing is the bus master's own
// (the 60-count BusDelay between line calls), so the line calls set the pace.
#pragma once

#include <vector>

#include "median.h"

// One relay frame: start, address byte, data byte, stop.
constexpr int kFrameLineWrites = 62;
constexpr int kFrameLineReads = 2;
constexpr int kFrameBusDelays = 61;
// One data bit: SDA set, SCL high, SCL low, each after a BusDelay.
constexpr int kBitLineWrites = 3;

// Standard-mode I2C, the rate 8-bit expanders of this kind are made for.
constexpr double kStandardModeHertz = 100e3;

struct BusTiming {
    int rounds = 0;        // line writes timed, and as many reads
    double lineWrite = 0;  // their medians, seconds
    double lineRead = 0;
    double frame = 0;    // one relay frame, seconds
    double sclRate = 0;  // of the data bits, hertz
};

// What a frame and a data bit take, from the medians of one line write, one
// line read and one BusDelay, in seconds.
BusTiming TimingOf(double lineWrite, double lineRead, double busDelay);

// Times `rounds` DTR writes, each moving SDA while SCL is low (no start, no
// stop, no relay moves), then as many CTS reads on the idle bus.
// expects: bus idle; leaves: bus idle
BusTiming MeasureBusTiming(int rounds);
