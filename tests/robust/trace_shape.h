// What a line trace on disk holds, as a judge of whether it is whole: its
// frames counted by the I2C decoder from DTR (SDA) and RTS (SCL), and
// whether the file was closed (a last time stamp after the last record).
#pragma once

#include <string>

struct TraceShape {
    bool readable = false;  // a VCD file that parses
    int starts = 0;
    int stops = 0;              // of frames begun with a start
    int stopConditions = 0;     // every stop on the lines, the idle bus's too: the trace writes out at each
    bool endsWithStop = false;  // the last change of DTR or RTS is a stop
    bool closed = false;
    std::string problem;  // why it is not readable

    bool WholeFrames() const { return readable && starts == stops && starts > 0 && endsWithStop; }
    std::string Describe() const;
};

TraceShape ShapeOf(const std::string& path);
