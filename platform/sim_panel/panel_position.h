// Where the panel opens: beside the main form, never over it, and never over
// the panel of another program on the same display.
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

// The panel's outer top-left. Place 0, the first program's panel: right of
// the main form when it fits on the screen, else left of it, else right all
// the same (partly off the screen rather than over the form), top edges
// level. Place n of a later program (whose main form stands where the first
// one's does): the nth free spot nearest to place 0 on a grid of panels laid
// from it, wholly on the screen and clear of the form; once the screen is
// full, the spots again, each round shifted down and right, save those that
// would then come over the form. No place, however high, covers the form.
QPoint PanelPosition(const QRect& mainForm, const QSize& panel, const QRect& screen, int place);
