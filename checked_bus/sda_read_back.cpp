#include "sda_read_back.h"

#include <algorithm>
#include <thread>

#include "line_calls.h"

namespace {

using Clock = std::chrono::steady_clock;

// How often CTS is asked after the first read: often enough to measure a bridge's lag, seldom
// enough not to flood a line trace.
constexpr auto kFollowPoll = std::chrono::microseconds(100);

struct Following {
    bool followed = false;
    Clock::duration lag{};
    int reads = 0;
};

// Asks CTS until it reads level or kLongestCtsLag has passed.
Following CtsFollows(bool level)
{
    const Clock::time_point changed = Clock::now();
    Following following;
    for (;;) {
        ++following.reads;
        const bool read = ReadSdaChecked();
        following.lag = Clock::now() - changed;
        if (read == level) {
            following.followed = true;
            return following;
        }
        if (following.lag >= kLongestCtsLag)
            return following;
        std::this_thread::sleep_for(kFollowPoll);
    }
}

CtsFollowing Judged(const Following& low, const Following& high)
{
    if (low.followed && high.followed)
        return low.reads == 1 && high.reads == 1 ? CtsFollowing::AtOnce : CtsFollowing::Late;
    if (!low.followed && high.followed)
        return CtsFollowing::StaysOn;
    if (low.followed)
        return CtsFollowing::StaysOff;
    return CtsFollowing::Inverted;
}

}  // namespace

bool CtsFollowsSda(const SdaReadBack& readBack)
{
    return readBack.following == CtsFollowing::AtOnce || readBack.following == CtsFollowing::Late;
}

SdaReadBack JudgeSdaReadBack()
{
    // assert: bus idle
    SetSclChecked(false);
    SetSdaChecked(false);
    const Following low = CtsFollows(false);
    SetSdaChecked(true);
    const Following high = CtsFollows(true);
    SetSclChecked(true);
    // bus idle

    SdaReadBack readBack;
    readBack.following = Judged(low, high);
    readBack.lag = std::max(low.lag, high.lag);
    readBack.reads = std::max(low.reads, high.reads);
    // Twice the lag seen, so a sample after the wait reads a settled CTS.
    if (readBack.following == CtsFollowing::Late)
        readBack.clock.ctsSettle = std::min<Clock::duration>(2 * readBack.lag, kLongestCtsLag);
    return readBack;
}
