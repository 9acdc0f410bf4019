// A top-level window that would stand off its screen, wholly or in part (a
// small screen, a scale factor that makes the screen smaller in pixels of
// the window), is moved just enough that all of it is on the screen, and
// says so once. Where it fits, its place stays its own.
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

// True on the platforms whose screen is of Qt's own making, where nobody
// sees a window (offscreen, minimal): no window there covers another, and
// none is too big for its screen.
bool ShownToNobody();

// The top-left nearest to the window's own at which all of it lies on the
// screen; a window larger than the screen keeps its top-left edge on it.
// With a rectangle to keep clear of, a place that would cover it is not
// taken: then the window moves on one axis only, or not at all.
QPoint FittedOnScreen(const QRect& window, const QRect& screen, const QRect& keepClearOf = QRect());

// The free area of the screen that the window stands on (or the nearest one).
QRect ScreenAreaFor(const QRect& window);

// Moves the top-level window, whose outer size (frame included) is outer, to
// its fitted place on its screen, and says so on standard error when it does
// not fit where it is: "the window "Form1" does not fit on the screen (640 x
// 512) at 376,463 - moved to 376,269", or why it is left partly or wholly off
// the screen. True when it moved. Windows nobody sees stay where they are.
bool KeepOnScreen(QWidget& window, const QSize& outer, const QRect& keepClearOf = QRect());
