// What the panel tells a screen reader user wherever the focus is, the main
// window included: an invisible notification of the panel that is shown anew
// with each message, as a reader speaks a notification the moment it shows.
#pragma once

#include <QString>
#include <QWidget>

class SpokenNotice : public QWidget {
    // A class of its own to Qt, so that a screen reader's view of it is asked for by name.
    Q_OBJECT

public:
    explicit SpokenNotice(QWidget* parent);

    // Told once; the one before it is not told again.
    void Tell(const QString& message);
    const QString& Message() const { return message_; }

private:
    QString message_;
};
