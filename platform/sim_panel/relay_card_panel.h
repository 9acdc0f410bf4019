// The simulated relay card as a user would look at a real one: its eight
// outputs as LEDs, which relays are pulled in, the last byte it latched and
// how many frames it has had; beneath them, the last frame on the bus as a
// logic analyzer draws it. It observes the bench and changes nothing.
#pragma once

#include <array>
#include <cstdint>

#include <QLabel>
#include <QResizeEvent>
#include <QWidget>

#include "frame_strip.h"
#include "lamp.h"
#include "relay_card.h"
#include "sim_bench.h"

class RelayCardPanel : public QWidget {
public:
    // The bench must have a card, and outlive the panel.
    explicit RelayCardPanel(sim::SimBench& bench, QWidget* parent = nullptr);
    ~RelayCardPanel() override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void ShowFrame(const sim::CardFrame& frame);
    void ShowOutputs(std::uint8_t outputs);

    sim::RelayCard& card_;
    FrameStrip strip_;  // what the strip view draws
    int subscription_ = 0;
    std::array<Lamp*, 8> outputs_{};  // index = output number
    std::array<Lamp*, sim::RelayCard::kRelays> relays_{};
    QLabel* lastByte_ = nullptr;
    QLabel* frameCount_ = nullptr;
    QWidget* stripView_ = nullptr;  // a child, yet it must go before strip_
};
