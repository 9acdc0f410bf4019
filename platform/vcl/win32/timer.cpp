/*
 * Connects TTimer to a TWin32Timer: native ticks call DoTimer, and the two native hooks forward to
 * timer_.
 */
#include "extctrls.h"
#include "win32_timer.h"

TTimer::TTimer(TComponent* AOwner) : TComponent(AOwner), timer_(std::make_unique<TWin32Timer>([this] { DoTimer(); }))
{
    UpdateTimer();
}

TTimer::~TTimer() = default;

void TTimer::StartNativeTimer(int Milliseconds)
{
    timer_->Start(Milliseconds);
}
void TTimer::StopNativeTimer()
{
    timer_->Stop();
}
