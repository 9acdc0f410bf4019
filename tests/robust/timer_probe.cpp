// Loaded into the real program (LD_PRELOAD) by the signal tests: once the
// main window is shown, it presses "Timer ON" and says "probe: counting" on
// standard error, so that frames go out until something ends the program.
#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QWidget>

#include <cstdio>

#include "form1_by_caption.h"

namespace {

void StartProbe()
{
    WhenForm1IsShown([](QWidget& form) {
        QAbstractButton* timerOn = ControlCaptioned(form, "Timer ON");
        if (timerOn == nullptr) {
            std::fprintf(stderr, "probe: missing control Timer ON\n");
            return;
        }
        timerOn->click();
        std::fprintf(stderr, "probe: counting\n");
        std::fflush(stderr);
    });
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(StartProbe)
