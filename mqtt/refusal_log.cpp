/*
 * Limits how many refused payloads reach the journal in a stretch of time. Refused writes the
 * first kLines of a window in full and counts the rest; StartWindowIfOver reports that count once
 * the window has passed. SayWhatWasLeftOut does so when no further refusal comes to trigger it.
 */
#include "refusal_log.h"

#include "journal.h"
#include "printable_text.h"

namespace mqtt {

std::string RefusalLine(const std::string& topic, const std::string& payload, const std::string& problem)
{
    std::string line = "ignored ";
    if (payload.empty()) {
        line += "an empty payload";
    } else {
        line += '\'';
        line += win32::PrintableText(payload, 32);
        line += '\'';
    }
    line += " on ";
    line += win32::PrintableText(topic, 100);
    return line + ": " + problem;
}

// Expects mutex_ held. The new window starts at now, not where the old one ended.
void RefusalLog::StartWindowIfOver(Clock::time_point now)
{
    if (now - windowStart_ < kWindow)
        return;
    if (leftOut_ != 0)
        Journal(std::to_string(leftOut_) + " more payloads ignored, not each said");
    windowStart_ = now;
    said_ = 0;
    leftOut_ = 0;
}

void RefusalLog::Refused(const std::string& topic, const std::string& payload, const std::string& problem,
                         Clock::time_point now)
{
    const std::lock_guard lock(mutex_);
    // Comes before the count is tested, so the first refusal after a full window is written again.
    StartWindowIfOver(now);
    if (said_ < kLines) {
        ++said_;
        Journal(RefusalLine(topic, payload, problem));
    } else {
        ++leftOut_;
    }
}

void RefusalLog::SayWhatWasLeftOut(Clock::time_point now)
{
    const std::lock_guard lock(mutex_);
    if (leftOut_ != 0)
        StartWindowIfOver(now);
}

}  // namespace mqtt
