// The bus master's waits, seen from outside: the bus sources of the tests are
// built with -finstrument-functions, and every entry into BusDelay is written
// as "W" into the list of line calls the recording port keeps.
#pragma once

#include <string>
#include <vector>

class BusDelaysInto {
public:
    explicit BusDelaysInto(std::vector<std::string>& calls);
    ~BusDelaysInto();
    BusDelaysInto(const BusDelaysInto&) = delete;
    BusDelaysInto& operator=(const BusDelaysInto&) = delete;
};
