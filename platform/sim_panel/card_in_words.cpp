/*
 * Builds the English phrases for output bytes, relay states and frame counts, and judges whether a
 * recorded frame was acknowledged. RelayBitsOf packs the card's relays into the bits that
 * RelaysInWords unpacks again, and SendAnswerInWords puts that wording together with the verdict.
 */
#include "card_in_words.h"

#include <QStringList>

namespace {

// "a", "a and b", "a, b and c"
QString Enumerated(const QStringList& items)
{
    // Handles none and one, so that below there is an item on each side of the "and".
    if (items.size() < 2)
        return items.join(QString());
    return QStringList(items.begin(), items.end() - 1).join(QStringLiteral(", ")) + QStringLiteral(" and ") +
           items.back();
}

}  // namespace

QString HexByte(std::uint8_t byte)
{
    // Only the digits are upper-cased, so the x stays small: 10 becomes "a", then "0a", then
    // "0x0A".
    return QStringLiteral("0x") + QString::number(byte, 16).rightJustified(2, QLatin1Char('0')).toUpper();
}

QString OutputsInWords(std::uint8_t outputs)
{
    const QString head = QStringLiteral("outputs ") + HexByte(outputs) + QStringLiteral(": ");
    if (outputs == 0)
        return head + QStringLiteral("all off");
    if (outputs == 0xFF)
        return head + QStringLiteral("all on");
    QStringList on;
    // For 0x05 bits 0 and 2 are set, which gives "P0 and P2 on".
    for (int bit = 0; bit < 8; ++bit)
        if ((outputs >> bit) & 1u)
            on << QStringLiteral("P%1").arg(bit);
    return head + Enumerated(on) + QStringLiteral(" on");
}

std::uint8_t RelayBitsOf(const sim::RelayCard& card)
{
    std::uint8_t bits = 0;
    for (int relay = 1; relay <= sim::RelayCard::kRelays; ++relay)
        if (card.RelayOn(relay))
            bits |= static_cast<std::uint8_t>(1u << (relay - 1));
    return bits;
}

QString RelaysInWords(std::uint8_t relayBits)
{
    QStringList on;
    // Bits above the last relay are ignored: 0xF8 reads as "relays all off".
    for (int relay = 1; relay <= sim::RelayCard::kRelays; ++relay)
        if ((relayBits >> (relay - 1)) & 1u)
            on << QString::number(relay);
    if (on.isEmpty())
        return QStringLiteral("relays all off");
    return (on.size() == 1 ? QStringLiteral("relay ") : QStringLiteral("relays ")) + Enumerated(on) +
           QStringLiteral(" on");
}

QString LastByteAndFramesInWords(std::optional<std::uint8_t> lastByte, std::uint64_t frames)
{
    const QString byte = lastByte ? QStringLiteral("last byte ") + HexByte(*lastByte) : QStringLiteral("no byte yet");
    return byte + QStringLiteral(", ") + QString::number(frames) +
           (frames == 1 ? QStringLiteral(" frame") : QStringLiteral(" frames"));
}

bool FrameAcknowledged(const StripFrame& frame)
{
    // Here stopped means the bus stood still in mid-frame, not that the frame reached its stop
    // condition.
    if (frame.stopped || frame.flagged)
        return false;
    bool anyByte = false;
    for (const StripItem& item : frame.items) {
        // ReadEnd passes, since the master's not-acknowledge is how a read normally ends.
        if (item.kind == StripItem::Kind::Nack)
            return false;
        anyByte = anyByte || item.kind == StripItem::Kind::Ack;
    }
    // A frame without a single acknowledge, such as a start followed directly by a stop, does not
    // count as acknowledged.
    return anyByte;
}

QString SendAnswerInWords(std::uint8_t relayBits, bool acknowledged)
{
    if (!acknowledged)
        return QStringLiteral("not acknowledged");
    return RelaysInWords(relayBits) + QStringLiteral(", acknowledged");
}
