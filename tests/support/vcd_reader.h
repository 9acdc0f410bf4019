// Reads back a line trace (VCD) as the list of records it holds, in order.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct VcdRecord {
    std::uint64_t time = 0;  // ns
    std::string wire;        // "DTR", "RTS", "CTS"
    bool level = false;

    friend bool operator==(const VcdRecord&, const VcdRecord&) = default;
};

struct VcdTrace {
    std::string timescale;
    std::vector<std::string> wires;  // in declaration order
    std::vector<VcdRecord> records;
};

// Throws std::runtime_error on a file it cannot read or parse.
VcdTrace ReadVcd(const std::string& path);

// The records of the given wires only, as "DTR=1" words, for readable comparisons.
std::vector<std::string> CallWords(const VcdTrace& trace, const std::vector<std::string>& wires);
