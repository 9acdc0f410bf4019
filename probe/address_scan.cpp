/*
 * Builds the list of expander write addresses and filters such a list by asking each address in
 * turn.
 */
#include "address_scan.h"

std::vector<std::uint8_t> ExpanderAddressBytes()
{
    std::vector<std::uint8_t> addressBytes;
    // Bit 0 of an address byte marks a read, hence steps of 2: eight addresses from each base.
    for (int first : {0x40, 0x70})
        for (int addressByte = first; addressByte <= first + 0x0E; addressByte += 2)
            addressBytes.push_back(static_cast<std::uint8_t>(addressByte));
    return addressBytes;
}

std::vector<std::uint8_t> AnsweringAmong(const std::vector<std::uint8_t>& addressBytes, const BusClock& clock)
{
    std::vector<std::uint8_t> answered;
    for (std::uint8_t addressByte : addressBytes)
        if (AddressAnswers(addressByte, clock))
            answered.push_back(addressByte);
    return answered;
}
