// Where the panel opens: beside the main form, never over it.
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

// The panel's outer top-left: right of the main form when it fits on the
// screen, else left of it, else right all the same (partly off the screen
// rather than over the form). Top edges line up.
QPoint PanelPosition(const QRect& mainForm, const QSize& panel, const QRect& screen);
