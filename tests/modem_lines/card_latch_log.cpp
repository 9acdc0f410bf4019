/*
 * Writes the card's frames as text, one line per data byte, through a subscription that lasts as
 * long as the object. Without a file it never subscribes.
 */
#include "card_latch_log.h"

namespace modem_lines {

CardLatchLog::CardLatchLog(sim::RelayCard& card, const std::string& path) : card_(card), file_(OpenOutputFile(path))
{
    if (file_)
        subscription_ = card_.Subscribe([this](const sim::CardFrame& frame) { OnFrame(frame); });
}

CardLatchLog::~CardLatchLog()
{
    if (subscription_ != 0)
        card_.Unsubscribe(subscription_);
}

// Flushed at once: the program may end any moment after.
void CardLatchLog::OnFrame(const sim::CardFrame& frame)
{
    if (frame.read) {
        // A read without data leaves no line, while a write without data still gets one.
        for (std::uint8_t byte : frame.data)
            std::fprintf(file_.get(), "frame: read 0x%02X\n", byte);
    } else {
        if (frame.data.empty())
            std::fprintf(file_.get(), "frame: address only, outputs stay 0x%02X\n", frame.outputs);
        for (std::uint8_t byte : frame.data)
            std::fprintf(file_.get(), "frame: latched 0x%02X\n", byte);
    }
    std::fflush(file_.get());
}

}  // namespace modem_lines
