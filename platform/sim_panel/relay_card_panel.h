// The simulated relay card as a user would look at a real one: its eight
// outputs as LEDs, which relays are pulled in, the last byte it latched and
// how many frames it has had; beneath them, the last frame on the bus as a
// logic analyzer draws it. It observes the bench and changes nothing.
// Tab goes through its parts, each read to a screen reader as one read-only
// item with its current reading; the main window's buttons are answered on
// its behalf (main_window_answers.h). It stays open while the program runs.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>

#include <QCloseEvent>
#include <QLabel>
#include <QResizeEvent>
#include <QWidget>

#include "frame_strip.h"
#include "lamp.h"
#include "main_window_answers.h"
#include "read_out.h"
#include "relay_card.h"
#include "sim_bench.h"
#include "spoken_notice.h"

class RelayCardPanel : public QWidget {
public:
    // The bench must have a card, and outlive the panel.
    explicit RelayCardPanel(sim::SimBench& bench, QWidget* parent = nullptr);
    ~RelayCardPanel() override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void ShowFrame(const sim::CardFrame& frame);
    void ShowOutputs(std::uint8_t outputs);
    void ShowReadings();

    sim::RelayCard& card_;
    FrameStrip strip_;  // what the strip view draws
    int subscription_ = 0;
    int stripSubscription_ = 0;
    std::optional<std::uint8_t> lastByteValue_;
    std::array<Lamp*, 8> outputs_{};  // index = output number
    std::array<Lamp*, sim::RelayCard::kRelays> relays_{};
    QLabel* lastByte_ = nullptr;
    QLabel* frameCount_ = nullptr;
    QWidget* stripView_ = nullptr;  // a child, yet it must go before strip_
    ReadOut* outputsReading_ = nullptr;
    ReadOut* relaysReading_ = nullptr;
    ReadOut* statusReading_ = nullptr;
    ReadOut* frameReading_ = nullptr;
    SpokenNotice* notice_ = nullptr;
    std::unique_ptr<MainWindowAnswers> answers_;
};
