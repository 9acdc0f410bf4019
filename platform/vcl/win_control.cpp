#include <algorithm>

#include "controls.h"

TWinControl::~TWinControl()
{
    DestroyComponents();
    // Children owned elsewhere lose their parent rather than their native window.
    while (!controls_.empty())
        controls_.back()->Parent = nullptr;
}

int TWinControl::GetTabOrder() const
{
    const TWinControl* parent = Parent;
    if (!parent)
        return -1;
    const auto& siblings = parent->controls_;
    return static_cast<int>(std::find(siblings.begin(), siblings.end(), this) - siblings.begin());
}

void TWinControl::SetTabOrder(int Value)
{
    TWinControl* parent = Parent;
    if (!parent)
        return;
    auto& siblings = parent->controls_;
    const int last = static_cast<int>(siblings.size()) - 1;
    // Out of range means the end: a control sent past its last sibling is the last.
    if (Value < 0 || Value > last)
        Value = last;
    siblings.erase(std::find(siblings.begin(), siblings.end(), this));
    siblings.insert(siblings.begin() + Value, this);
    parent->UpdateFocusChain();
}

void TWinControl::InsertControl(TControl* Child)
{
    controls_.push_back(Child);
    UpdateFocusChain();
}

void TWinControl::RemoveControl(TControl* Child)
{
    controls_.erase(std::remove(controls_.begin(), controls_.end(), Child), controls_.end());
    UpdateFocusChain();
}
