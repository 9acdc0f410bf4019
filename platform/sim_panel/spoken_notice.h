// The panel's status line: what the panel last told a screen reader user,
// wherever the focus is, the main window included. It is a notification in
// a status bar, shown anew with each message: a reader speaks such a
// notification the moment it shows, the message alone.
#pragma once

#include <QLabel>
#include <QString>

class SpokenNotice : public QLabel {
    // A class of its own to Qt, so that a screen reader's view of it is asked for by name.
    Q_OBJECT

public:
    SpokenNotice();

    // Told once; the one before it is not told again.
    void Tell(const QString& message);
};
