// Form1 and its controls as a user finds them, for the probes loaded into the
// real program: the shown window titled "Form1", and a button by its caption.
#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QString>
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
