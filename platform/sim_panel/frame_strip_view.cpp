#include "frame_strip_view.h"

#include <QPainter>

#include "frame_strip_description.h"
#include "frame_strip_painting.h"

FrameStripView::FrameStripView(FrameStrip& strip, QWidget* parent) : QWidget(parent), strip_(strip)
{
    setObjectName(QStringLiteral("FrameStripView"));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // A screen reader has the frame in words, told anew with each frame.
    setAccessibleDescription(FrameStripDescription(strip_.LastFrame()));
    // Frames end on the thread that sends them, the GUI thread here.
    subscription_ = strip_.Subscribe([this](const StripFrame& frame) {
        update();
        setAccessibleDescription(FrameStripDescription(frame));
    });
}

FrameStripView::~FrameStripView()
{
    strip_.Unsubscribe(subscription_);
}

QSize FrameStripView::sizeHint() const
{
    return FrameStripSize(font());
}

void FrameStripView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    PaintFrameStrip(painter, strip_.LastFrame(), rect(), palette());
}
