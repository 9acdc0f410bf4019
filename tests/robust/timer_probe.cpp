// Loaded into the real program (LD_PRELOAD) by the signal tests: once the
// main window is shown, it presses "Timer ON" and says "probe: counting" on
// standard error, so that frames go out until something ends the program.
#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QTimer>
#include <QWidget>

#include <cstdio>

#include "form1_by_caption.h"

namespace {

QAbstractButton* TimerOnButton()
{
    QWidget* form = ShownForm1();
    return form ? ControlCaptioned(*form, "Timer ON") : nullptr;
}

void StartProbe()
{
    auto* poll = new QTimer(QCoreApplication::instance());
    QObject::connect(poll, &QTimer::timeout, [poll] {
        QAbstractButton* button = TimerOnButton();
        if (button == nullptr)
            return;
        poll->stop();
        button->click();
        std::fprintf(stderr, "probe: counting\n");
        std::fflush(stderr);
    });
    poll->start(10);
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(StartProbe)
