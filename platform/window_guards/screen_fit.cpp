/*
 * Brings a top-level window back onto the free area of its screen and reports the outcome on
 * standard error. KeepOnScreen takes the area from ScreenAreaFor and the target from
 * FittedOnScreen, which clamps each axis by itself. No state is kept between calls, so each call
 * judges the window's current position afresh. The message can also come with a false result, when
 * the window is left where it was.
 */
#include "screen_fit.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace {

// From where the window starts to where its end would still be on the screen.
int Clamped(int start, int length, int screenStart, int screenLength)
{
    // Also keeps the upper bound below from falling under the lower one, which std::clamp does not
    // allow.
    if (length >= screenLength)
        return screenStart;
    // A window 243 high at 463 on a screen 512 high from 0: the bound is 512 - 243 = 269, so it
    // goes to 269.
    return std::clamp(start, screenStart, screenStart + screenLength - length);
}

}  // namespace

bool ShownToNobody()
{
    const QString platform = QGuiApplication::platformName();
    return platform == QLatin1String("offscreen") || platform == QLatin1String("minimal") ||
           platform == QLatin1String("minimalegl");
}

QPoint FittedOnScreen(const QRect& window, const QRect& screen, const QRect& keepClearOf)
{
    const int x = Clamped(window.x(), window.width(), screen.x(), screen.width());
    const int y = Clamped(window.y(), window.height(), screen.y(), screen.height());
    // In order of preference: both axes fitted, then only y, then only x.
    const QPoint tries[] = {{x, y}, {window.x(), y}, {x, window.y()}};
    for (const QPoint at : tries) {
        if (keepClearOf.isNull() || !QRect(at, window.size()).intersects(keepClearOf))
            return at;
    }
    return window.topLeft();
}

QRect ScreenAreaFor(const QRect& window)
{
    QScreen* screen = QGuiApplication::screenAt(window.center());
    if (!screen) {
        // Off every screen: the one whose area lies nearest.
        int nearest = 0;
        for (QScreen* candidate : QGuiApplication::screens()) {
            const QPoint d = candidate->geometry().center() - window.center();
            // The first candidate is taken whatever its distance, since nearest still holds 0.
            if (!screen || d.manhattanLength() < nearest) {
                screen = candidate;
                nearest = d.manhattanLength();
            }
        }
    }
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    // With no screen at all the null rectangle makes KeepOnScreen leave the window alone.
    return screen ? screen->availableGeometry() : QRect();
}

bool KeepOnScreen(QWidget& window, const QSize& outer, const QRect& keepClearOf)
{
    if (ShownToNobody())
        return false;
    const QRect wanted(window.pos(), outer);
    const QRect screen = ScreenAreaFor(wanted);
    if (screen.isNull() || screen.contains(wanted))
        return false;
    const QPoint at = FittedOnScreen(wanted, screen, keepClearOf);
    const bool moves = at != wanted.topLeft();
    if (moves)
        window.move(at);
    // A window that cannot be wholly on the screen says what keeps it off.
    const char* rest = "";
    const QRect placed(at, outer);
    if (!screen.contains(placed)) {
        // Fitting again without keepClearOf tells the causes apart: the same place means the
        // window is too large, another means the kept-clear rectangle decided.
        if (at == FittedOnScreen(wanted, screen))
            rest = ", as much of it as the screen has room for";
        else
            rest = screen.intersects(placed) ? ", part of it off the screen rather than over the main window"
                                             : ", off the screen rather than over the main window";
    }
    char where[64];
    if (moves)
        std::snprintf(where, sizeof where, "moved to %d,%d", at.x(), at.y());
    else
        std::snprintf(where, sizeof where, "left there");
    std::fprintf(stderr, "%s: the window \"%s\" does not fit on the screen (%d x %d) at %d,%d - %s%s\n",
                 program_invocation_short_name, window.windowTitle().toUtf8().constData(), screen.width(),
                 screen.height(), wanted.x(), wanted.y(), where, rest);
    return moves;
}
