/*
 * Turns one CardReport into a line of text, shell assignments or JSON. ReportLine picks the
 * builder and adds the newline, so the builders return bare lines and decide themselves how a byte
 * that was not sent or not read back shows.
 */
#include "card_report.h"

#include "hex_byte.h"
namespace {

bool RelayOn(std::uint8_t outputs, int relay)
{
    // For 0x05 and relay 3, 5 >> 2 is 1, so the relay is on.
    return (outputs >> (relay - 1) & 1) != 0;
}

std::string BitsText(std::uint8_t value)
{
    std::string bits;
    for (int bit = 7; bit >= 0; --bit)
        bits += (value >> bit & 1) != 0 ? '1' : '0';
    return bits;
}

std::string TextLine(const CardReport& report)
{
    std::string line;
    if (report.sent)
        line = "sent " + win32::ByteInHex(*report.sent) + (report.held ? "; the card holds " : "");
    if (report.held) {
        for (int relay = 1; relay <= 3; ++relay)
            line += "relay " + std::to_string(relay) + (RelayOn(*report.held, relay) ? " on, " : " off, ");
        // The loop leaves ", " at the end, which becomes "; " before the outputs.
        line.replace(line.size() - 2, 2, "; ");
        line += "outputs " + win32::ByteInHex(*report.held) + " = 0b" + BitsText(*report.held);
    } else if (report.sent) {
        line += " (not confirmed: this adapter cannot read the card back)";
    }
    return line;
}

std::string ShellLine(const CardReport& report)
{
    std::string line;
    if (report.sent)
        line = "sent=" + win32::ByteInHex(*report.sent) + " ";
    if (report.held) {
        for (int relay = 1; relay <= 3; ++relay)
            line += "relay" + std::to_string(relay) + (RelayOn(*report.held, relay) ? "=on " : "=off ");
        line += "outputs=" + win32::ByteInHex(*report.held) + " ";
    }
    // Each field ends in a blank and the last one is dropped; pop_back on an empty string would be
    // undefined.
    if (!line.empty())
        line.pop_back();
    return line;
}

std::string JsonLine(const CardReport& report)
{
    std::string line = "{";
    if (report.sent)
        line += "\"sent\":" + std::to_string(*report.sent) + ",";
    // Without a read-back the relay keys and outputs are still written, as null; only "sent" can
    // be absent.
    for (int relay = 1; relay <= 3; ++relay)
        line += "\"relay" + std::to_string(relay) + "\":" +
                (!report.held                   ? "null"
                 : RelayOn(*report.held, relay) ? "true"
                                                : "false") +
                ",";
    line += "\"outputs\":" + (report.held ? std::to_string(*report.held) : std::string("null")) + "}";
    return line;
}

}  // namespace

std::string ReportLine(OutputFormat format, const CardReport& report)
{
    switch (format) {
    case OutputFormat::Text: return TextLine(report) + "\n";
    case OutputFormat::Shell: return ShellLine(report) + "\n";
    case OutputFormat::Json: return JsonLine(report) + "\n";
    }
    return "\n";
}
