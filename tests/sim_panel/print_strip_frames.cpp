// Sends relays 1 and 3 and a few more bytes through the bus driver to
// whatever COM2 is (sim or sim:empty), reads the card back with the checked
// read frame, and prints what the frame strip
// decoded of each frame, item by item, in the words and the order in which
// sigrok-cli's I2C decoder annotates a frame: a byte's bits as it ends, least
// significant first, R/W before the address. A shell test sets COM2_TRACE and
// lays the two side by side.
// usage: print_strip_frames
#include <cstdio>
#include <string>
#include <vector>

#include "checked_frames.h"
#include "frame_strip.h"
#include "i2c.h"
#include "relay_control.h"
#include "sim_bench.h"

namespace {

using Kind = StripItem::Kind;

std::string Hex(std::uint8_t value)
{
    char text[4];
    std::snprintf(text, sizeof text, "%02X", value);
    return text;
}

void PrintFrame(const StripFrame& frame)
{
    std::vector<std::string> bits;  // of the byte being read, most significant first
    const auto printBits = [&bits] {
        for (auto bit = bits.rbegin(); bit != bits.rend(); ++bit)
            std::printf("%s\n", bit->c_str());
        bits.clear();
    };
    std::string address;
    bool read = false;
    for (const StripItem& item : frame.items) {
        switch (item.kind) {
        case Kind::Start: std::printf("Start\n"); break;
        case Kind::RepeatedStart: std::printf("Start repeat\n"); break;
        case Kind::Stop: std::printf("Stop\n"); break;
        case Kind::AddressBit:
        case Kind::DataBit: bits.push_back(item.Label()); break;
        case Kind::Address: address = Hex(item.value); break;
        case Kind::ReadWrite:
            read = item.value != 0;
            bits.push_back(item.value ? "1" : "0");
            printBits();
            std::printf("%s\nAddress %s: %s\n", item.value ? "Read" : "Write", item.value ? "read" : "write",
                        address.c_str());
            break;
        case Kind::Data:
            printBits();
            std::printf("Data %s: %s\n", read ? "read" : "write", Hex(item.value).c_str());
            break;
        case Kind::Ack: std::printf("ACK\n"); break;
        case Kind::Nack:
        case Kind::ReadEnd: std::printf("NACK\n"); break;
        }
    }
}

}  // namespace

int main()
{
    StartRelayConsole();
    sim::SimBench* bench = sim::FindBench("COM2");
    if (!PortOpen || !bench) {
        std::fprintf(stderr, "print_strip_frames: COM2 is not the simulated bench\n");
        return 1;
    }
    {
        FrameStrip strip(bench->checker);
        strip.Subscribe(PrintFrame);
        SendRelayState(true, false, true);
        for (const std::uint8_t byte : {0x00, 0xFF, 0xA5})
            SendRelayFrame(byte);
        ReadFrame(RelayCardAddress | 1);
    }
    // A record past the last stop: at the trace's very end the decoder would not see it.
    I2CIdle();
    ShutDownRelayConsole();
    return 0;
}
