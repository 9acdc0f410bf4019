#include <QTimer>

#include "extctrls.h"

TTimer::TTimer(TComponent* AOwner) : TComponent(AOwner), timer_(std::make_unique<QTimer>())
{
    // The relay card's counting steps come at the interval, not some time near it.
    timer_->setTimerType(Qt::PreciseTimer);
    QObject::connect(timer_.get(), &QTimer::timeout, [this] {
        if (OnTimer)
            OnTimer(this);
    });
    UpdateTimer();
}

TTimer::~TTimer() = default;

void TTimer::SetEnabled(bool Value)
{
    if (Value == enabled_)
        return;  // enabling a running timer keeps its phase
    enabled_ = Value;
    UpdateTimer();
}

void TTimer::SetInterval(int Value)
{
    if (Value == interval_)
        return;
    interval_ = Value;
    UpdateTimer();
}

// Starts afresh, so the first tick comes one interval from now; an interval
// of 0 never ticks.
void TTimer::UpdateTimer()
{
    timer_->stop();
    if (enabled_ && interval_ > 0)
        timer_->start(interval_);
}
