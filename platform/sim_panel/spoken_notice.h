// The panel's status line: what the panel last told a screen reader user,
// wherever the focus is, the main window included. It is a notification in
// a status bar, shown anew with each message: a reader speaks such a
// notification the moment it shows, the message alone.
#pragma once

#include <QElapsedTimer>
#include <QLabel>
#include <QString>

class SpokenNotice : public QLabel {
    // A class of its own to Qt, so that a screen reader's view of it is asked for by name.
    Q_OBJECT

public:
    SpokenNotice();

    // An answer: told once, and it holds the line for a while, as a reader
    // takes the message's words from the line when it comes to speak them.
    void Tell(const QString& message);

    // A new reading of the focused part: told unless an answer holds the
    // line; then it is left out, not kept for later.
    void TellReading(const QString& reading);

private:
    void Show(const QString& message);

    QElapsedTimer answered_;  // since the last answer; invalid before the first
};
