// A fresh program whose main window stands on a fresh simulated relay card,
// as just after Application.CreateForm: the port is open, the bus idle, and
// the window shown. Frames are timed as the card receives them.
#pragma once

#include <QElapsedTimer>
#include <QTest>
#include <QTimer>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "Unit1.h"
#include "fresh_program.h"

struct TimedFrame {
    qint64 ms;                       // since the fixture's clock started
    std::vector<std::uint8_t> data;  // what the card latched
};

class FormOnSimulatedCard {
public:
    // setting: what COM2 is, as its variable says it.
    explicit FormOnSimulatedCard(std::string setting = "sim")
        : program_(FreshProgram::Level::Nothing, std::move(setting))
    {
        clock_.start();
        Application->Initialize();
        Application->CreateForm(Form1);
        bench_ = program_.Bench();
        if (bench_ && bench_->card) {
            bench_->checker.Clear();
            subscription_ = bench_->card->Subscribe([this](const sim::CardFrame& frame) {
                frames_.push_back({clock_.elapsed(), frame.data});
            });
        }
        Form1->Show();
        shown_ = QTest::qWaitForWindowExposed(Form1->Handle());
    }

    ~FormOnSimulatedCard()
    {
        if (bench_ && bench_->card)
            bench_->card->Unsubscribe(subscription_);
        if (PortOpen && PortHandle != 0)
            ClosePort();
        delete Form1;
        Form1 = nullptr;
    }

    FormOnSimulatedCard(const FormOnSimulatedCard&) = delete;
    FormOnSimulatedCard& operator=(const FormOnSimulatedCard&) = delete;

    // The set-up worked: a simulated card behind COM2 and the window on screen.
    bool Ready() const { return bench_ && bench_->card && PortOpen && shown_; }

    sim::SimBench& Bench() { return *bench_; }
    std::uint64_t FrameCount() const { return bench_->checker.FrameCount(); }
    const std::vector<TimedFrame>& Frames() const { return frames_; }

    // The data bytes of every frame, in order; each frame must be a whole
    // acknowledged write of one byte to the card.
    std::vector<std::uint8_t> DataBytes() const
    {
        std::vector<std::uint8_t> bytes;
        for (const auto& frame : bench_->checker.RecentFrames()) {
            if (frame.addressByte != RelayCardAddress || frame.data.size() != 1 || !frame.stopped ||
                frame.acked != std::vector<bool>{true, true})
                return {0xEE, 0xEE, 0xEE};  // shows up in any comparison
            bytes.push_back(frame.data.front());
        }
        return bytes;
    }

    // Waits, handling events, until the card has had `count` frames in all.
    bool WaitForFrames(std::size_t count, int timeoutMs = 5000)
    {
        return QTest::qWaitFor([&] { return frames_.size() >= count; }, timeoutMs);
    }

    // Waits, handling events, until `periods` ticks of a timer with the
    // counting timer's interval have come on the same event loop: a counting
    // step that were still due would have come before them.
    bool WaitCountingPeriods(int periods)
    {
        int ticks = 0;
        QTimer period;
        period.setInterval(Form1->Timer1->Interval);
        QObject::connect(&period, &QTimer::timeout, [&ticks] { ++ticks; });
        period.start();
        return QTest::qWaitFor([&] { return ticks >= periods; }, 5000 + periods * period.interval());
    }

    // Milliseconds on the fixture's clock.
    qint64 Now() const { return clock_.elapsed(); }

private:
    FreshProgram program_;
    sim::SimBench* bench_ = nullptr;
    int subscription_ = 0;
    std::vector<TimedFrame> frames_;
    QElapsedTimer clock_;
    bool shown_ = false;
};

// A user's click in the middle of a control.
inline void Click(TControl* Control)
{
    QTest::mouseClick(Control->Handle(), Qt::LeftButton);
}
