#include "controls.h"

TControl::~TControl()
{
    // Owned controls go first: their windows may sit inside this one.
    DestroyComponents();
    if (parent_)
        parent_->RemoveControl(this);
    FreeNativeWindow();
}

void TControl::SetCaption(String Value)
{
    caption_ = std::move(Value);
    ShowCaption(caption_);
}

// A control is visible unless told otherwise, once it has a parent.
void TControl::SetParent(TWinControl* Value)
{
    if (Value == parent_)
        return;
    if (parent_)
        parent_->RemoveControl(this);
    parent_ = Value;
    AttachNativeWindow(Value);
    if (parent_) {
        parent_->InsertControl(this);
        ShowNativeWindow();
    }
}
