#include <QTimer>

#include "extctrls.h"

TTimer::TTimer(TComponent* AOwner) : TComponent(AOwner), timer_(std::make_unique<QTimer>())
{
    // The relay card's counting steps come at the interval, not some time near it.
    timer_->setTimerType(Qt::PreciseTimer);
    QObject::connect(timer_.get(), &QTimer::timeout, [this] { DoTimer(); });
    UpdateTimer();
}

TTimer::~TTimer() = default;

void TTimer::StartNativeTimer(int Milliseconds)
{
    timer_->start(Milliseconds);
}
void TTimer::StopNativeTimer()
{
    timer_->stop();
}
