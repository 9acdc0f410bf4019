// Loaded into the real program (LD_PRELOAD) by the signal tests: once the
// main window is shown, it presses "Timer ON" and says "probe: counting" on
// standard error, so that frames go out until something ends the program.
#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QTimer>
#include <QWidget>

#include <cstdio>

namespace {

QAbstractButton* TimerOnButton()
{
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (!window->isVisible() || window->windowTitle() != QStringLiteral("Form1"))
            continue;
        for (QAbstractButton* button : window->findChildren<QAbstractButton*>())
            if (button->text() == QStringLiteral("Timer ON"))
                return button;
    }
    return nullptr;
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
