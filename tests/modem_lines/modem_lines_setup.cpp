/*
 * Fills a Setup from the environment, with an unset variable read as an empty string. Nothing here
 * fails: text that a setting does not know leaves it at its default, and a switch is on only for
 * exactly "1".
 */
#include "modem_lines_setup.h"

#include <sys/ioctl.h>

#include <cstdlib>

namespace modem_lines {

namespace {

std::string Variable(const char* name)
{
    const char* value = std::getenv(name);
    return value == nullptr ? std::string() : std::string(value);
}

// "0x74" or "116"; the default when the text is no address byte.
std::optional<std::uint8_t> AddressByteOf(const std::string& text, std::uint8_t fallback)
{
    if (text == "none")
        return std::nullopt;
    char* end = nullptr;
    const unsigned long value = std::strtoul(text.c_str(), &end, 0);
    // An empty text parses as 0 with nothing left over, so it needs its own test, or an unset
    // variable would put the card at address 0. "0x74" gives 116; "0x74h" stops at the h and gives
    // the fallback.
    if (text.empty() || *end != '\0' || value > 0xFE)
        return fallback;
    return static_cast<std::uint8_t>(value);
}

// "1": both lines; "dtr" or "rts": that one.
int RefusedLinesOf(const std::string& text)
{
    if (text == "1")
        return TIOCM_DTR | TIOCM_RTS;
    if (text == "dtr")
        return TIOCM_DTR;
    if (text == "rts")
        return TIOCM_RTS;
    return 0;
}

}  // namespace

Setup SetupFromEnvironment()
{
    Setup setup;
    setup.ptyPath = Variable("MODEM_LINES_PTY");
    const std::string cts = Variable("MODEM_LINES_CTS");
    // Any other text, unset included, means wired.
    setup.cts = cts == "unwired" ? CtsWiring::Unwired : (cts == "always-on" ? CtsWiring::AlwaysOn : CtsWiring::Wired);
    setup.ctsCache = std::chrono::microseconds(std::strtoul(Variable("MODEM_LINES_CTS_CACHE_US").c_str(), nullptr, 10));
    setup.refusedLines = RefusedLinesOf(Variable("MODEM_LINES_REFUSE_LINES"));
    setup.refuseStatus = Variable("MODEM_LINES_REFUSE_STATUS") == "1";
    setup.goneFrom = std::strtoul(Variable("MODEM_LINES_GONE_FROM").c_str(), nullptr, 10);
    setup.signalAt = std::strtoul(Variable("MODEM_LINES_SIGNAL_AT").c_str(), nullptr, 10);
    setup.cardAddressByte = AddressByteOf(Variable("MODEM_LINES_CARD"), 0x70);
    // Base 0 takes hex as well as decimal; the cast keeps the low eight bits.
    setup.pinsHeldLow = static_cast<std::uint8_t>(std::strtoul(Variable("MODEM_LINES_PINS_LOW").c_str(), nullptr, 0));
    setup.latency = std::chrono::microseconds(std::strtoul(Variable("MODEM_LINES_LATENCY_US").c_str(), nullptr, 10));
    setup.refuseRate = Variable("MODEM_LINES_REFUSE_RATE") == "1";
    setup.reportPath = Variable("MODEM_LINES_REPORT");
    setup.busTracePath = Variable("MODEM_LINES_BUS_TRACE");
    return setup;
}

}  // namespace modem_lines
