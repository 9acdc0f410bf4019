/*
 * Places a panel beside the main form, trying the right side first, then the left.
 */
#include "panel_placement.h"

namespace {

constexpr int kGap = 8;

}  // namespace

QPoint PanelPosition(const QRect& mainForm, const QSize& panel, const QRect& screen)
{
    // QRect::right() is the last column inside, hence the + 1.
    const int right = mainForm.right() + 1 + kGap;
    const int left = mainForm.left() - kGap - panel.width();
    if (right + panel.width() <= screen.right() + 1 || left < screen.left())
        return {right, mainForm.top()};
    return {left, mainForm.top()};
}
