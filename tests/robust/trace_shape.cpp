/*
 * Replays the DTR and RTS records of a VCD file through the I2C decoder and tallies the frames.
 * ShapeOf feeds it the level changes, and the decoder's events reach ShapeCounter, which writes
 * into the same TraceShape that ShapeOf is filling. The file's text is then read a second time for
 * its closing time stamp.
 */
#include "trace_shape.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

#include "i2c_decoder.h"
#include "vcd_reader.h"

namespace {

// A stop with no start before it (the bus idled from low lines) ends no frame.
class ShapeCounter : public i2c::EventSink {
public:
    explicit ShapeCounter(TraceShape& shape) : shape_(shape) {}
    void OnI2cEvent(const i2c::Event& event) override
    {
        using Kind = i2c::Event::Kind;
        shape_.starts += event.kind == Kind::Start || event.kind == Kind::RepeatedStart;
        if (event.kind == Kind::Stop) {
            ++shape_.stops;
            shape_.endsWithStop = true;
        }
    }

private:
    TraceShape& shape_;
};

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
    text << starts << " starts, " << stops << " stops, "
         << (endsWithStop ? "ending with a stop" : "not ending with a stop") << ", "
         << (closed ? "closed" : "not closed");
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
    // Counted from a change whose levels before it are known: the first
    // records only say where the lines stand.
    ShapeCounter counter(shape);
    i2c::Decoder decoder(counter);
    // -1 until the line's first record. With DTR=1, RTS=1, DTR=0, the first two only set levels;
    // the third is decoded as SDA falling while SCL is high, a start.
    int sda = -1, scl = -1;
    for (const VcdRecord& record : trace.records) {
        if (record.wire != "DTR" && record.wire != "RTS")
            continue;
        int& line = record.wire == "DTR" ? sda : scl;
        const i2c::Levels before{sda == 1, scl == 1};
        const bool known = sda >= 0 && scl >= 0 && line != int(record.level);
        line = record.level;
        // Cleared before the decoder runs, so that only a stop reported for this very change can
        // set it again.
        shape.endsWithStop = false;
        if (!known)
            continue;
        const i2c::Levels after{sda == 1, scl == 1};
        shape.stopConditions += i2c::ConditionOf(before, after) == i2c::Condition::Stop;
        decoder.Change(before, after);
    }
    const std::string last = LastLineOf(path);
    // The stamp must be strictly later: after a last record at 500, "#500" does not count as
    // closed, "#501" does. The size check keeps a bare "#" from std::stoull, which would throw.
    shape.closed = !trace.records.empty() && last.size() > 1 && last[0] == '#' &&
                   std::stoull(last.substr(1)) > trace.records.back().time;
    return shape;
}
