#include "main_window_answers.h"

#include <QApplication>
#include <QPushButton>

#include "card_in_words.h"

namespace {

// The captions the main window's buttons have, whatever the form calls them.
const QString kSendCaption = QStringLiteral("Send Byte zur Relaiskarte");
const QString kTimerOnCaption = QStringLiteral("Timer ON");
const QString kTimerOffCaption = QStringLiteral("Timer OFF");

}  // namespace

MainWindowAnswers::MainWindowAnswers(const sim::RelayCard& card, const FrameStrip& strip, SpokenNotice& notice)
    : card_(card), strip_(strip), notice_(notice)
{
    const QWidget* own = notice.window();
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window == own)
            continue;
        for (QPushButton* button : window->findChildren<QPushButton*>()) {
            // Connected after the form's own handler, so these run once it has done its work.
            if (button->text() == kSendCaption) {
                QObject::connect(button, &QPushButton::pressed, &notice,
                                 [this] { framesAtPress_ = strip_.FramesSeen(); });
                QObject::connect(button, &QPushButton::clicked, &notice, [this] { AnswerSend(); });
            } else if (button->text() == kTimerOnCaption) {
                QObject::connect(button, &QPushButton::clicked, &notice, [this] { AnswerTimer(true); });
            } else if (button->text() == kTimerOffCaption) {
                QObject::connect(button, &QPushButton::clicked, &notice, [this] { AnswerTimer(false); });
            }
        }
    }
}

// expects: the send handler has run its frame to its end, or as far as the bus went.
void MainWindowAnswers::AnswerSend()
{
    // A frame still open has not reached its stop: the adapter stopped answering.
    const bool framed = strip_.FramesSeen() != framesAtPress_ && !strip_.FrameOpen();
    notice_.Tell(SendAnswerInWords(RelayBitsOf(card_), framed && FrameAcknowledged(strip_.LastFrame())));
}

void MainWindowAnswers::AnswerTimer(bool on)
{
    if (on)
        notice_.Tell(counting_ ? QStringLiteral("still counting") : QStringLiteral("counting started"));
    else
        notice_.Tell(QStringLiteral("counting stopped"));
    counting_ = on;
}
