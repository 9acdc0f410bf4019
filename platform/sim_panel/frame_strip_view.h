// Draws the frame strip's last frame as a logic analyzer shows it: the
// decoded items above, SCL and SDA beneath them, one step per change of the
// bus; a frame the checker flagged in red, with its words under the traces.
// It only observes the strip and repaints when a frame has ended.
#pragma once

#include <QWidget>

#include "frame_strip.h"

class FrameStripView : public QWidget {
public:
    // The strip must outlive the view.
    explicit FrameStripView(FrameStrip& strip, QWidget* parent = nullptr);
    ~FrameStripView() override;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    FrameStrip& strip_;
    int subscription_ = 0;
};
