// Whether CTS shows what SDA does, asked without disturbing any device: SDA
// moves only while SCL is low, so no device sees a start or a stop, and no
// start came before, so none counts the clock edges.
#pragma once

#include <chrono>

#include "checked_frames.h"

enum class CtsFollowing {
    AtOnce,    // each change shows at the first read: the bus master's own clock will do
    Late,      // each change shows, but only after more than one line call: the slow clock is needed
    StaysOn,   // CTS stays on when SDA is pulled low (not wired, or reported always on)
    StaysOff,  // CTS stays off when SDA is released (not wired, no pull-up, SDA held low)
    Inverted,  // CTS reads the opposite of SDA
};

// The longest lag CTS is given to follow SDA: a change later than this is no change.
constexpr std::chrono::milliseconds kLongestCtsLag{100};

struct SdaReadBack {
    CtsFollowing following = CtsFollowing::AtOnce;
    // From the end of the DTR call to the end of the read that showed it, the
    // longer of the two changes, and the most reads one change took.
    std::chrono::steady_clock::duration lag{};
    int reads = 0;
    BusClock clock;  // what frames need on this adapter: AtOnce and Late alone
};

// True when frames can be confirmed through CTS on this adapter.
bool CtsFollowsSda(const SdaReadBack& readBack);

// Every line call checked (throws AdapterStopped).
// expects: bus idle; leaves: bus idle
SdaReadBack JudgeSdaReadBack();
