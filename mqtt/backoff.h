// How long to wait before the next try at the broker: 1 s, doubling each
// time, never more than 60 s; back to 1 s once a connection was taken.
#pragma once

#include <algorithm>
#include <chrono>

namespace mqtt {

class Backoff {
public:
    static constexpr std::chrono::seconds kFirst{1};
    static constexpr std::chrono::seconds kLongest{60};

    std::chrono::seconds Next()
    {
        const std::chrono::seconds wait = next_;
        next_ = std::min(next_ * 2, kLongest);
        return wait;
    }

    void Reset() { next_ = kFirst; }

private:
    std::chrono::seconds next_ = kFirst;
};

}  // namespace mqtt
