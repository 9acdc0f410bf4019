// Form1 and its controls as a user finds them, for the probes loaded into the
// real program: the shown window titled "Form1", and a button by its caption.
#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QString>
#include <QTimer>
#include <QWidget>

// nullptr until the main window is shown.
inline QWidget* ShownForm1()
{
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->isVisible() && window->windowTitle() == QStringLiteral("Form1"))
            return window;
    return nullptr;
}

// nullptr when the form has no button with that caption.
inline QAbstractButton* ControlCaptioned(QWidget& form, const char* caption)
{
    for (QAbstractButton* button : form.findChildren<QAbstractButton*>())
        if (button->text() == QString::fromUtf8(caption))
            return button;
    return nullptr;
}

// Looks every 10 ms until the main window is shown, then hands it to use,
// once. For a probe's start-up function, when the window is not made yet.
template <class Use>
void WhenForm1IsShown(Use use)
{
    auto* poll = new QTimer(QCoreApplication::instance());
    QObject::connect(poll, &QTimer::timeout, [poll, use] {
        QWidget* form = ShownForm1();
        if (form == nullptr)
            return;
        poll->stop();
        use(*form);
    });
    poll->start(10);
}
