// Loaded into the real program (LD_PRELOAD) by the bad-ports test: once the
// main window is shown, it uses the window as a person would - ticks a relay,
// presses send (timed), starts and stops the counting - and closes it. What
// it sees goes to standard error as "probe: ..." lines.
#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

#include <cstdio>

#include "form1_by_caption.h"

namespace {

constexpr const char* kControls[] = {"Relais 1", "Relais 2", "Relais 3", "Send Byte zur Relaiskarte",
                                     "Timer ON", "Timer OFF"};

void Say(const char* format, double value = 0)
{
    std::fprintf(stderr, "probe: ");
    std::fprintf(stderr, format, value);
    std::fprintf(stderr, "\n");
    std::fflush(stderr);
}

void UseTheWindow(QWidget& form)
{
    Say("window shown");
    ControlCaptioned(form, "Relais 1")->click();
    QElapsedTimer send;
    send.start();
    ControlCaptioned(form, "Send Byte zur Relaiskarte")->click();
    Say("send returned in %.1f ms", static_cast<double>(send.nsecsElapsed()) / 1e6);

    ControlCaptioned(form, "Timer ON")->click();
    QTimer::singleShot(700, &form, [&form] {
        ControlCaptioned(form, "Timer OFF")->click();
        Say("closing the window");
        form.close();
    });
}

void StartProbe()
{
    WhenForm1IsShown([](QWidget& form) {
        for (const char* caption : kControls)
            if (ControlCaptioned(form, caption) == nullptr) {
                std::fprintf(stderr, "probe: missing control %s\n", caption);
                form.close();
                return;
            }
        UseTheWindow(form);
    });
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(StartProbe)
