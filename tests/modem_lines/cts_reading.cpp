/*
 * Keeps the recent level changes and reports the newest one that is at least cacheDelay_ old. Saw
 * adds and trims, Reported only looks.
 */
#include "cts_reading.h"

namespace modem_lines {

CtsReading::CtsReading(CtsWiring wiring, std::chrono::microseconds cacheDelay)
    : wiring_(wiring), cacheDelay_(cacheDelay)
{
}

void CtsReading::Saw(bool level)
{
    if (!changes_.empty() && changes_.back().level == level)
        return;
    const Clock::time_point now = Clock::now();
    changes_.push_back({now, level});
    // What the cache has caught up with is kept only as its newest entry.
    while (changes_.size() > 1 && changes_[1].at + cacheDelay_ <= now)
        changes_.pop_front();
}

bool CtsReading::Reported() const
{
    switch (wiring_) {
    case CtsWiring::Unwired: return false;
    case CtsWiring::AlwaysOn: return true;
    case CtsWiring::Wired: break;
    }
    // With a delay of 2000 us, a line high from 0 and low from 5000 still reads high at 6000 and
    // low from 7000.
    const Clock::time_point seen = Clock::now() - cacheDelay_;
    bool level = true;
    for (const Change& change : changes_) {
        if (change.at > seen && &change != &changes_.front())
            break;
        level = change.level;
    }
    return level;
}

}  // namespace modem_lines
