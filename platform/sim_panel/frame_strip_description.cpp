#include "frame_strip_description.h"

#include <QStringList>

#include "frame_strip_painting.h"

namespace {

using Kind = StripItem::Kind;

// The bits are left out: the value that spans them says the same once.
QString ItemWords(const StripItem& item)
{
    const QString label = QString::fromStdString(item.Label());
    switch (item.kind) {
    case Kind::Start: return QStringLiteral("start");
    case Kind::RepeatedStart: return QStringLiteral("repeated start");
    case Kind::Stop: return QStringLiteral("stop");
    case Kind::AddressBit:
    case Kind::DataBit: return {};
    case Kind::Address: return QStringLiteral("address ") + label;
    case Kind::ReadWrite: return item.value ? QStringLiteral("read") : QStringLiteral("write");
    case Kind::Data: return QStringLiteral("data ") + label;
    case Kind::Ack: return QStringLiteral("acknowledged");
    case Kind::Nack: return QStringLiteral("not acknowledged");
    case Kind::ReadEnd: return QStringLiteral("not acknowledged by the master, as a read ends");
    default: return label;  // a mark the strip draws that has no words of its own yet
    }
}

}  // namespace

QString FrameStripDescription(const StripFrame& frame)
{
    if (frame.steps.empty())
        return FrameStripNothingYet();
    QStringList parts;
    Kind previous = Kind::Start;
    for (const StripItem& item : frame.items) {
        const QString words = ItemWords(item);
        if (words.isEmpty())
            continue;
        // The direction belongs to the address it follows, as in "address 0x38 write".
        if (item.kind == Kind::ReadWrite && previous == Kind::Address && !parts.isEmpty())
            parts.back() += QLatin1Char(' ') + words;
        else
            parts << words;
        previous = item.kind;
    }
    QString description = parts.join(QStringLiteral(", "));
    const QString beneath = FrameStripWordsBeneath(frame);
    if (!beneath.isEmpty())
        description += QStringLiteral("; ") + beneath;
    return description;
}
