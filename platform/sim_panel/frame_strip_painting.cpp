/*
 * Sizes and paints one bus frame with a QPainter. FrameStripSize and PaintFrameStrip both take
 * their row heights from Rows, so a widget's size follows the same font as its drawing.
 * PaintFrameStrip spreads the steps evenly over the plot through one Axis; fields, bits and both
 * traces share it, so an item stands above the steps it spans. The text under the traces comes
 * from WordsBeneath, which FrameStripWordsBeneath also hands to callers that do not paint.
 */
#include "frame_strip_painting.h"

#include <QFontMetrics>
#include <QPolygonF>
#include <QStringList>

namespace {

constexpr int kMargin = 4;
constexpr int kTraceHeight = 16;
constexpr int kTraceGap = 8;
// Reserved even for a frame without words, so the strip's height does not change from frame to
// frame.
constexpr int kWordLines = 2;
// Room for a 64-change frame at 6 pixels a step.
constexpr int kPlotWidth = 384;

using Kind = StripItem::Kind;

// The rows, top to bottom, from the font: what paints and what sizes agree.
struct Rows {
    explicit Rows(const QFontMetrics& metrics)
        : labelWidth(metrics.horizontalAdvance(QStringLiteral("SDA")) + 2 * kMargin),
          fieldHeight(metrics.height() + 4),
          bitHeight(metrics.height() + 2),
          wordsHeight(kWordLines * metrics.height())
    {
    }
    int labelWidth;
    int fieldHeight;
    int bitHeight;
    int wordsHeight;

    int Height() const
    {
        return kMargin + fieldHeight + bitHeight + 2 * kTraceHeight + 2 * kTraceGap + wordsHeight + kMargin;
    }
};

// Where change k lies across the plot.
struct Axis {
    qreal left;
    qreal pitch;
    qreal X(std::size_t change) const { return left + pitch * static_cast<qreal>(change); }
};

bool IsBit(Kind kind)
{
    return kind == Kind::AddressBit || kind == Kind::DataBit;
}

bool IsCondition(Kind kind)
{
    return kind == Kind::Start || kind == Kind::RepeatedStart || kind == Kind::Stop;
}

QColor FieldFill(Kind kind)
{
    switch (kind) {
    case Kind::Address: return {255, 236, 160};
    case Kind::ReadWrite: return {255, 210, 160};
    case Kind::Data: return {190, 235, 190};
    case Kind::Ack:
    case Kind::ReadEnd: return {185, 225, 240};
    case Kind::Nack: return {245, 200, 200};
    default: return {215, 215, 230};  // the bus conditions
    }
}

void PaintField(QPainter& painter, const StripItem& item, const Axis& axis, int top, int height, bool flagged)
{
    const QString label = QString::fromStdString(item.Label());
    QRectF box;
    // A condition is a moment, not a span: its box is as wide as its label and centred on the
    // change. A 30-pixel label gives a 36-pixel box, 18 pixels to either side.
    if (IsCondition(item.kind)) {
        const qreal width = painter.fontMetrics().horizontalAdvance(label) + 6;
        box = QRectF(axis.X(item.begin) - width / 2, top, width, height);
    } else
        box = QRectF(axis.X(item.begin), top, axis.X(item.end) - axis.X(item.begin), height);
    // Half a pixel inwards, so that the one-pixel outline stays inside the box.
    box.adjust(0.5, 0.5, -0.5, -0.5);
    // A flagged frame turns outline and label red; the fill still tells the kind.
    painter.setPen(flagged ? kFaultColour : QColor(90, 90, 90));
    painter.setBrush(FieldFill(item.kind));
    painter.drawRoundedRect(box, 3, 3);
    painter.setPen(flagged ? kFaultColour : QColor(20, 20, 20));
    painter.drawText(box, Qt::AlignCenter, label);
}

void PaintBit(QPainter& painter, const StripItem& item, const Axis& axis, int top, int height, bool flagged)
{
    const QRectF cell(axis.X(item.begin), top, axis.X(item.end) - axis.X(item.begin), height);
    painter.setPen(flagged ? kFaultColour : QColor(60, 60, 60));
    painter.drawText(cell, Qt::AlignCenter, QString::fromStdString(item.Label()));
}

// One step per change: the level of step k runs from change k to change k + 1.
void PaintTrace(QPainter& painter, const StripFrame& frame, bool (*levelOf)(sim::BusLevels), const Axis& axis, int top,
                QColor colour)
{
    // y grows downwards, so the high level is the smaller value.
    const qreal high = top;
    const qreal low = top + kTraceHeight;
    QPolygonF line;
    line.reserve(static_cast<qsizetype>(2 * frame.steps.size()));
    for (std::size_t step = 0; step < frame.steps.size(); ++step) {
        const qreal y = levelOf(frame.steps[step]) ? high : low;
        // Each step adds both its ends. The next step starts at the same rounded x, so a change of
        // level becomes an upright line: at 19.4 pixels a step from 0, step 0 runs to 19 and step
        // 1 from 19 to 39.
        line << QPointF(qRound(axis.X(step)), y) << QPointF(qRound(axis.X(step + 1)), y);
    }
    // Level and upright lines on whole pixels: crisp without antialiasing, and cheaper.
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(colour, 2, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawPolyline(line);
}

// Scl and Sda are plain functions so that PaintTrace can take either as its levelOf pointer.
bool Scl(sim::BusLevels levels)
{
    return levels.scl;
}
bool Sda(sim::BusLevels levels)
{
    return levels.sda;
}

// Empty when there is no verdict and the frame was neither stopped nor cut; PaintFrameStrip then
// writes nothing.
QString WordsBeneath(const StripFrame& frame)
{
    QStringList words;
    for (const std::string& verdict : frame.verdicts)
        words << QString::fromStdString(verdict);
    if (frame.stopped)
        words << QStringLiteral("cut off: the bus stood still before the frame's stop");
    if (frame.cut)
        words << QStringLiteral("more than %1 changes: the rest is not drawn").arg(FrameStrip::kKeptSteps);
    return words.join(QStringLiteral("; "));
}

// A frame the bus stopped in ends in an upright dashed line across both traces.
void PaintCutOff(QPainter& painter, const Axis& axis, std::size_t steps, int top, int bottom)
{
    // One pixel back, so the two-pixel pen ends flush with the last step.
    const qreal x = qRound(axis.X(steps)) - 1;
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(kFaultColour, 2, Qt::DashLine, Qt::FlatCap));
    painter.drawLine(QPointF(x, top), QPointF(x, bottom));
}

}  // namespace

QSize FrameStripSize(const QFont& font)
{
    const Rows rows{QFontMetrics(font)};
    return {rows.labelWidth + kPlotWidth + 2 * kMargin, rows.Height()};
}

void PaintFrameStrip(QPainter& painter, const StripFrame& frame, const QRect& area, const QPalette& palette)
{
    painter.fillRect(area, palette.color(QPalette::Base));
    // Measured from the painter's own font, which must be the one given to FrameStripSize for the
    // rows to fit.
    const Rows rows{painter.fontMetrics()};
    // Must return here: the pitch below divides by the number of steps.
    if (frame.steps.empty()) {
        painter.setPen(palette.color(QPalette::PlaceholderText));
        painter.drawText(area, Qt::AlignCenter, FrameStripNothingYet());
        return;
    }

    const int plotLeft = area.left() + rows.labelWidth;
    const int plotWidth = area.width() - rows.labelWidth - kMargin;
    // At the width FrameStripSize gives, the plot has 388 pixels, so 20 steps get 19.4 each.
    const Axis axis{static_cast<qreal>(plotLeft),
                    static_cast<qreal>(plotWidth) / static_cast<qreal>(frame.steps.size())};
    // With a font 15 pixels high and the area at 0, the five tops are 4, 23, 44, 68 and 92.
    const int fieldTop = area.top() + kMargin;
    const int bitTop = fieldTop + rows.fieldHeight;
    const int sclTop = bitTop + rows.bitHeight + kTraceGap / 2;
    const int sdaTop = sclTop + kTraceHeight + kTraceGap;
    const int wordsTop = sdaTop + kTraceHeight + kTraceGap;

    // For the rounded fields. PaintTrace switches it off and does not restore it, so the items
    // come before the traces.
    painter.setRenderHint(QPainter::Antialiasing);
    for (const StripItem& item : frame.items) {
        // Fields are two pixels shorter than their row, which keeps them apart from the bits.
        if (IsBit(item.kind))
            PaintBit(painter, item, axis, bitTop, rows.bitHeight, frame.flagged);
        else
            PaintField(painter, item, axis, fieldTop, rows.fieldHeight - 2, frame.flagged);
    }

    painter.setPen(palette.color(QPalette::Text));
    const int labelLeft = area.left() + kMargin;
    painter.drawText(QRect(labelLeft, sclTop, rows.labelWidth, kTraceHeight), Qt::AlignVCenter, QStringLiteral("SCL"));
    painter.drawText(QRect(labelLeft, sdaTop, rows.labelWidth, kTraceHeight), Qt::AlignVCenter, QStringLiteral("SDA"));
    PaintTrace(painter, frame, Scl, axis, sclTop, frame.flagged ? kFaultColour : kSclColour);
    PaintTrace(painter, frame, Sda, axis, sdaTop, frame.flagged ? kFaultColour : kSdaColour);
    if (frame.stopped)
        PaintCutOff(painter, axis, frame.steps.size(), sclTop - kTraceGap / 2, sdaTop + kTraceHeight + kTraceGap / 2);

    const QString words = WordsBeneath(frame);
    if (!words.isEmpty()) {
        // A frame that is only cut keeps the quiet colour: the limit is the drawing's, not a fault
        // on the bus.
        painter.setPen(frame.flagged || frame.stopped ? kFaultColour : palette.color(QPalette::PlaceholderText));
        painter.drawText(QRect(labelLeft, wordsTop, area.width() - 2 * kMargin, rows.wordsHeight),
                         Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, words);
    }
}

QString FrameStripNothingYet()
{
    return QStringLiteral("no frame on the bus yet");
}

// The same string that is painted, so spoken and drawn words cannot drift apart.
QString FrameStripWordsBeneath(const StripFrame& frame)
{
    return WordsBeneath(frame);
}
