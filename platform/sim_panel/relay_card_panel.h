// The simulated relay card as a user would look at a real one: its eight
// outputs as LEDs, which relays are pulled in, the last byte it latched and
// how many frames it has had. It observes the card and changes nothing.
#pragma once

#include <array>
#include <cstdint>

#include <QLabel>
#include <QWidget>

#include "lamp.h"
#include "relay_card.h"

class RelayCardPanel : public QWidget {
public:
    // The card must outlive the panel.
    explicit RelayCardPanel(sim::RelayCard& card, QWidget* parent = nullptr);
    ~RelayCardPanel() override;

private:
    void ShowFrame(const sim::CardFrame& frame);
    void ShowOutputs(std::uint8_t outputs);

    sim::RelayCard& card_;
    int subscription_ = 0;
    std::array<Lamp*, 8> outputs_{};  // index = output number
    std::array<Lamp*, sim::RelayCard::kRelays> relays_{};
    QLabel* lastByte_ = nullptr;
    QLabel* frameCount_ = nullptr;
};
