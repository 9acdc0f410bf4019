/*
 * Turns a topic and payload into a Command, and works out the outputs byte a Command leads to.
 * ReadCommand picks the reader by topic; the reader answers through Understood or Refused, so a
 * refusal carries its reason back instead of throwing. Applied is pure arithmetic on the byte it
 * is given and touches no card.
 */
#include "command.h"

#include "decimal.h"

namespace mqtt {

namespace {

CommandReading Refused(std::string problem)
{
    CommandReading reading;
    reading.problem = std::move(problem);
    return reading;
}

CommandReading Understood(Command command)
{
    CommandReading reading;
    reading.understood = true;
    reading.command = command;
    return reading;
}

// What echo or mosquitto_pub -s add to a payload typed by hand.
std::string WithoutBlanksAround(const std::string& payload)
{
    const char* const blanks = " \t\r\n";
    const auto first = payload.find_first_not_of(blanks);
    // With nothing but blanks first is npos, and substr would throw.
    if (first == std::string::npos)
        return {};
    return payload.substr(first, payload.find_last_not_of(blanks) - first + 1);
}

CommandReading ReadRelay(int relay, const std::string& payload)
{
    if (payload == "ON")
        return Understood(RelayCommand{relay, true});
    if (payload == "OFF")
        return Understood(RelayCommand{relay, false});
    // Trimmed only to choose the words of the refusal: "ON\n" is still refused, with a hint on how
    // to send it.
    const std::string bare = WithoutBlanksAround(payload);
    if (bare == "ON" || bare == "OFF")
        return Refused("not ON or OFF: a line end or a space around it, as echo and mosquitto_pub -s send - use "
                       "mosquitto_pub -m " +
                       bare);
    return Refused("not ON or OFF");
}

CommandReading ReadOutputs(const std::string& payload)
{
    const win32::DecimalReading value = win32::ReadDecimal(payload, 255);
    // Range is asked before form, so that a number over 255 gets its own reason.
    if (value.result == win32::DecimalReading::Result::OutOfRange)
        return Refused("a byte is 0 to 255");
    if (!value.IsNumber())
        return Refused("not a byte in decimal digits (0 to 255)");
    return Understood(OutputsCommand{static_cast<std::uint8_t>(value.value)});
}

}  // namespace

CommandReading ReadCommand(const Topics& topics, const std::string& topic, const std::string& payload)
{
    if (topic == topics.outputsSet)
        return ReadOutputs(payload);
    // The relay number comes from this loop, not from the topic's text, so it stays within the
    // range the shift in Applied needs.
    for (int relay = 1; relay <= kRelays; ++relay) {
        if (topic == topics.RelaySet(relay))
            return ReadRelay(relay, payload);
    }
    return Refused("the card has relays 1 to 3 only");
}

std::uint8_t Applied(const Command& command, std::uint8_t outputs)
{
    if (const auto* relay = std::get_if<RelayCommand>(&command)) {
        // Relay 3 is bit 0x04: OFF turns 0x05 into 0x01, ON turns 0x01 into 0x05. The other bits
        // keep their value, those without a relay included.
        const auto bit = static_cast<std::uint8_t>(1u << (relay->relay - 1));
        return relay->on ? static_cast<std::uint8_t>(outputs | bit) : static_cast<std::uint8_t>(outputs & ~bit);
    }
    // The variant has two alternatives, so this is the outputs command; its byte replaces all
    // eight bits.
    return std::get<OutputsCommand>(command).outputs;
}

}  // namespace mqtt
