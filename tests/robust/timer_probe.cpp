// Loaded into the real program (LD_PRELOAD) by the signal tests: once the
// main window is shown, it presses "Timer ON" and says "probe: counting" on
// standard error, so that frames go out until something ends the program.
// With RELAYCARD_PROBE_STUCK_AFTER_MS it then holds the message loop, that
// long after, in a handler that never returns (as a wait for an X reply that
// never comes would), and says "probe: stuck".
#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QWidget>

#include <unistd.h>

#include <QTimer>

#include <cstdio>
#include <cstdlib>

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
        if (const char* after = std::getenv("RELAYCARD_PROBE_STUCK_AFTER_MS"))
            QTimer::singleShot(std::atoi(after), [] {
                std::fprintf(stderr, "probe: stuck\n");
                std::fflush(stderr);
                for (;;)
                    pause();
            });
    });
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(StartProbe)
