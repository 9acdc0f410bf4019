/*
 * Keeps no copy of a control's bounds: each getter asks the QWidget and each setter changes it at
 * once. Width and height include the frame, so the getters add FrameWidth() or FrameHeight() and
 * the setters take it off; change both sides together. Left and top pass through uncorrected.
 */
#include <QWidget>

#include "controls.h"

TControl::TControl(TComponent* AOwner, QWidget* Widget) : TComponent(AOwner), widget_(Widget) {}

int TControl::GetLeft() const
{
    return widget_->x();
}
int TControl::GetTop() const
{
    return widget_->y();
}
int TControl::GetWidth() const
{
    return widget_->width() + FrameWidth();
}
int TControl::GetHeight() const
{
    return widget_->height() + FrameHeight();
}

void TControl::SetLeft(int Value)
{
    widget_->move(Value, widget_->y());
}
void TControl::SetTop(int Value)
{
    widget_->move(widget_->x(), Value);
}
void TControl::SetWidth(int Value)
{
    // With a FrameWidth() of 8, a Value of 300 resizes the widget to 292, which GetWidth() reports
    // as 292 + 8 = 300.
    widget_->resize(Value - FrameWidth(), widget_->height());
}
void TControl::SetHeight(int Value)
{
    widget_->resize(widget_->width(), Value - FrameHeight());
}

void TControl::SetBounds(int ALeft, int ATop, int AWidth, int AHeight)
{
    widget_->move(ALeft, ATop);
    widget_->resize(AWidth - FrameWidth(), AHeight - FrameHeight());
}

// Qt hides a widget that changes parent, so it is shown again once placed.
void TControl::AttachNativeWindow(TWinControl* NewParent)
{
    widget_->setParent(NewParent ? NewParent->Handle() : nullptr);
}
void TControl::ShowNativeWindow()
{
    widget_->show();
}
void TControl::FreeNativeWindow()
{
    delete widget_;
}
