// The two ways a display takes the main window away without asking it to close.
//
// The X server ends (log-out, a dropped ssh -X link): Qt's X11 platform then
// ends the program with exit(1) from inside the message loop. Freeing the
// widgets after that crashes, so the watch acts first, from within exit.
//
// Another X client destroys the main window (xdotool windowclose): Qt goes on
// with a window nobody can see or close. The watch sees the X event.
#pragma once

#include <QAbstractNativeEventFilter>
#include <QWidget>

#include <functional>

// While it lives, an exit() calls OnExit first; OnExit does not return.
class TExitDuringMessageLoop {
public:
    explicit TExitDuringMessageLoop(std::function<void()> OnExit);
    ~TExitDuringMessageLoop();
    TExitDuringMessageLoop(const TExitDuringMessageLoop&) = delete;
    TExitDuringMessageLoop& operator=(const TExitDuringMessageLoop&) = delete;
};

// While it lives, OnDestroyed runs once when Window's X window is destroyed.
class TDestroyedWindowWatch : public QAbstractNativeEventFilter {
public:
    TDestroyedWindowWatch(const QWidget& Window, std::function<void()> OnDestroyed);
    ~TDestroyedWindowWatch() override;

    bool nativeEventFilter(const QByteArray& EventType, void* Message, qintptr* Result) override;

private:
    WId window_;
    std::function<void()> onDestroyed_;
};
