// The last frame in words, as a screen reader gives the strip: the items the
// strip draws above the traces, in order, then the words it writes beneath
// them ("start, address 0x38 write, acknowledged, data 0x05, acknowledged,
// stop"; a flagged frame ends with the checker's words).
#pragma once

#include <QString>

#include "frame_strip.h"

QString FrameStripDescription(const StripFrame& frame);
