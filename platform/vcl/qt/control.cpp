#include <QWidget>

#include "controls.h"

TControl::TControl(TComponent* AOwner, QWidget* Widget) : TComponent(AOwner), widget_(Widget) {}

TControl::~TControl()
{
    // Owned controls go first: their widgets may sit inside this one.
    DestroyComponents();
    if (parent_)
        parent_->RemoveControl(this);
    delete widget_;
}

int TControl::GetLeft() const { return widget_->x(); }
int TControl::GetTop() const { return widget_->y(); }
int TControl::GetWidth() const { return widget_->width() + FrameWidth(); }
int TControl::GetHeight() const { return widget_->height() + FrameHeight(); }

void TControl::SetLeft(int Value) { widget_->move(Value, widget_->y()); }
void TControl::SetTop(int Value) { widget_->move(widget_->x(), Value); }
void TControl::SetWidth(int Value) { widget_->resize(Value - FrameWidth(), widget_->height()); }
void TControl::SetHeight(int Value) { widget_->resize(widget_->width(), Value - FrameHeight()); }

void TControl::SetBounds(int ALeft, int ATop, int AWidth, int AHeight)
{
    widget_->move(ALeft, ATop);
    widget_->resize(AWidth - FrameWidth(), AHeight - FrameHeight());
}

void TControl::SetCaption(String Value)
{
    caption_ = std::move(Value);
    ShowCaption(caption_);
}

void TControl::SetParent(TWinControl* Value)
{
    if (Value == parent_)
        return;
    if (parent_)
        parent_->RemoveControl(this);
    parent_ = Value;
    // Qt hides a widget that changes parent; a control is visible unless told otherwise.
    widget_->setParent(Value ? Value->Handle() : nullptr);
    if (parent_) {
        parent_->InsertControl(this);
        widget_->show();
    }
}
