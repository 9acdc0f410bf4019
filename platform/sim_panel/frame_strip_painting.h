// How a frame of the strip looks: two rows of decoded items, the SCL and SDA
// traces with one step per change of the bus, and beneath them the
// checker's words. The x axis is the order of the changes, not time.
#pragma once

#include <QColor>
#include <QFont>
#include <QPainter>
#include <QPalette>
#include <QRect>
#include <QSize>
#include <QString>

#include "frame_strip.h"

// The traces' colours; red is a frame's fault: a flagged frame, a frame cut off.
inline const QColor kSclColour(20, 90, 200);
inline const QColor kSdaColour(0, 135, 60);
inline const QColor kFaultColour(205, 25, 25);

// The room the strip needs, in the given font.
QSize FrameStripSize(const QFont& font);

// Paints the frame into the area; a frame with no steps yet says so.
void PaintFrameStrip(QPainter& painter, const StripFrame& frame, const QRect& area, const QPalette& palette);

// The words the strip writes: in place of a frame before the first one has
// ended, and beneath a frame's traces (empty when it has none).
QString FrameStripNothingYet();
QString FrameStripWordsBeneath(const StripFrame& frame);
