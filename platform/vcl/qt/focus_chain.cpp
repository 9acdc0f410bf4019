#include <QWidget>

#include "controls.h"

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
