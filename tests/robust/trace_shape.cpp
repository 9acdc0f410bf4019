#include "trace_shape.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

#include "vcd_reader.h"

namespace {

std::string LastLineOf(const std::string& path)
{
    std::ifstream in(path);
    std::string line, last;
    while (std::getline(in, line))
        if (!line.empty())
            last = line;
    return last;
}

}  // namespace

std::string TraceShape::Describe() const
{
    if (!readable)
        return "not a readable trace: " + problem;
    std::ostringstream text;
    text << starts << " starts, " << stops << " stops, " << (endsWithStop ? "ending with a stop" : "not ending with a stop")
         << ", " << (closed ? "closed" : "not closed");
    return text.str();
}

TraceShape ShapeOf(const std::string& path)
{
    TraceShape shape;
    VcdTrace trace;
    try {
        trace = ReadVcd(path);
    } catch (const std::exception& error) {
        shape.problem = error.what();
        return shape;
    }
    shape.readable = true;
    // A stop with no start before it (the bus idled from low lines) ends no frame.
    int sda = -1, scl = -1;
    bool inFrame = false;
    for (const VcdRecord& record : trace.records) {
        if (record.wire == "RTS") {
            scl = record.level;
            shape.endsWithStop = false;
        } else if (record.wire == "DTR") {
            const bool start = sda == 1 && !record.level && scl == 1;
            const bool stop = sda == 0 && record.level && scl == 1 && inFrame;
            shape.starts += start;
            shape.stops += stop;
            shape.endsWithStop = stop;
            inFrame = (inFrame || start) && !stop;
            sda = record.level;
        }
    }
    const std::string last = LastLineOf(path);
    shape.closed = !trace.records.empty() && last.size() > 1 && last[0] == '#' &&
                   std::stoull(last.substr(1)) > trace.records.back().time;
    return shape;
}
