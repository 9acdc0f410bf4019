// The timer component: no window of its own, a tick every Interval
// milliseconds while Enabled.
#pragma once

#include <memory>

#include "classes.h"
#include "native_types.h"
#include "vcl_property.h"

class TTimer : public TComponent {
    bool GetEnabled() const { return enabled_; }
    void SetEnabled(bool Value);
    int GetInterval() const { return interval_; }
    void SetInterval(int Value);

public:
    explicit TTimer(TComponent* AOwner);
    ~TTimer() override;

    // A new timer runs, at 1000 ms, until told otherwise.
    TProperty<TTimer, bool, &TTimer::GetEnabled, &TTimer::SetEnabled> Enabled{this};
    TProperty<TTimer, int, &TTimer::GetInterval, &TTimer::SetInterval> Interval{this};

    TNotifyEvent OnTimer;

private:
    void UpdateTimer();
    void DoTimer();  // the native timer's tick

    // The backend's calls to its toolkit: the first tick comes Milliseconds
    // after the start; once stopped, none comes.
    void StartNativeTimer(int Milliseconds);
    void StopNativeTimer();

    std::unique_ptr<TNativeTimer> timer_;
    bool enabled_ = true;
    int interval_ = 1000;
};
