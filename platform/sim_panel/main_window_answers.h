// The panel's answers to the main window's buttons, for a user who hears
// the program rather than sees it: the send button is answered once its
// frame has gone out, with what the card did ("relays 1 and 3 on,
// acknowledged", or "not acknowledged"), and the timer buttons with
// "counting started" and "counting stopped". It observes the buttons, found
// by their captions, the card and the strip; it changes nothing.
#pragma once

#include <cstdint>

#include <QWidget>

#include "frame_strip.h"
#include "relay_card.h"
#include "spoken_notice.h"

class MainWindowAnswers {
public:
    // Listens to the buttons of the windows other than the notice's own that
    // are there now; nothing when there are none. Card, strip and notice
    // must outlive it; it stops listening when the notice goes.
    MainWindowAnswers(const sim::RelayCard& card, const FrameStrip& strip, SpokenNotice& notice);

private:
    void AnswerSend();
    void AnswerTimer(bool on);

    const sim::RelayCard& card_;
    const FrameStrip& strip_;
    SpokenNotice& notice_;
    std::uint64_t framesAtPress_ = 0;
    bool counting_ = false;  // the timer is off at start, and only its buttons switch it
};
