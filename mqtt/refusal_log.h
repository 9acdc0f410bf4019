// A line in the journal for each payload refused, but no flood: at most
// kLines in each kWindow, and then one line of how many more were refused.
#pragma once

#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>

namespace mqtt {

class RefusalLog {
public:
    static constexpr int kLines = 10;
    static constexpr std::chrono::seconds kWindow{10};
    using Clock = std::chrono::steady_clock;

    void Refused(const std::string& topic, const std::string& payload, const std::string& problem,
                 Clock::time_point now = Clock::now());
    // The count of those left unsaid, once their window is over.
    void SayWhatWasLeftOut(Clock::time_point now = Clock::now());

private:
    void StartWindowIfOver(Clock::time_point now);

    std::mutex mutex_;
    Clock::time_point windowStart_{};
    int said_ = 0;
    std::uint64_t leftOut_ = 0;
};

// "ignored \"on\" on relaycard/x/relay/1/set: not ON or OFF"; the payload made
// safe to print and cut short.
std::string RefusalLine(const std::string& topic, const std::string& payload, const std::string& problem);

}  // namespace mqtt
