#include "extctrls.h"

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
    StopNativeTimer();
    if (enabled_ && interval_ > 0)
        StartNativeTimer(interval_);
}

void TTimer::DoTimer()
{
    if (OnTimer)
        OnTimer(this);
}
