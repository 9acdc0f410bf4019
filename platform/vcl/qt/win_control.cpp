#include <algorithm>

#include <QWidget>

#include "controls.h"

TWinControl::~TWinControl()
{
    DestroyComponents();
    // Children owned elsewhere lose their parent rather than their widget.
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
    // Out of range means the end, as in the form designer.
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

void TWinControl::AppendFocusOrder(std::vector<QWidget*>& Chain) const
{
    for (TControl* child : controls_) {
        if (child->Handle()->focusPolicy() & Qt::TabFocus)
            Chain.push_back(child->Handle());
        if (const auto* container = dynamic_cast<const TWinControl*>(child))
            container->AppendFocusOrder(Chain);
    }
}

void TWinControl::UpdateFocusChain()
{
    const TWinControl* root = this;
    while (const TWinControl* parent = root->Parent)
        root = parent;

    // Only widgets that take the focus are chained: a group box does not, and
    // chaining it would drag its children along with it.
    std::vector<QWidget*> chain;
    root->AppendFocusOrder(chain);
    for (std::size_t i = 1; i < chain.size(); ++i)
        QWidget::setTabOrder(chain[i - 1], chain[i]);
}
