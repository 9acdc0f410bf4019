#include <QGroupBox>
#include <QHBoxLayout>
#include <QTimer>
#include <QVBoxLayout>

#include "frame_strip_view.h"
#include "relay_card_panel.h"

namespace {

const QColor kLedRed(235, 40, 30);
const QColor kRelayAmber(255, 190, 30);

QString HexByte(std::uint8_t byte) { return QString::number(byte, 16).rightJustified(2, QLatin1Char('0')).toUpper(); }

QString FrameCountText(std::uint64_t frames) { return QStringLiteral("frames: %1").arg(frames); }

}  // namespace

RelayCardPanel::RelayCardPanel(sim::SimBench& bench, QWidget* parent)
    : QWidget(parent, Qt::Window), card_(*bench.card), strip_(bench.checker)
{
    setWindowTitle(QStringLiteral("Relay card (simulated)"));
    setObjectName(QStringLiteral("RelayCardPanel"));
    // It opens beside the main window and leaves the focus there.
    setAttribute(Qt::WA_ShowWithoutActivating);

    // P7 on the left, so the LEDs read as the byte does.
    auto* outputBox = new QGroupBox(QStringLiteral("Outputs"));
    auto* outputRow = new QHBoxLayout(outputBox);
    for (int bit = 7; bit >= 0; --bit) {
        outputs_[static_cast<std::size_t>(bit)] = new Lamp(QStringLiteral("P%1").arg(bit), kLedRed);
        outputRow->addWidget(outputs_[static_cast<std::size_t>(bit)]);
    }

    auto* relayBox = new QGroupBox(QStringLiteral("Relays"));
    auto* relayRow = new QHBoxLayout(relayBox);
    for (int relay = 1; relay <= sim::RelayCard::kRelays; ++relay) {
        auto* lamp = new Lamp(QStringLiteral("Relay %1").arg(relay), kRelayAmber);
        relays_[static_cast<std::size_t>(relay - 1)] = lamp;
        relayRow->addWidget(lamp);
    }

    lastByte_ = new QLabel(QStringLiteral("last byte: none yet"));
    lastByte_->setObjectName(QStringLiteral("LastByte"));
    frameCount_ = new QLabel(FrameCountText(card_.FramesReceived()));
    frameCount_->setObjectName(QStringLiteral("FrameCount"));
    auto* statusRow = new QHBoxLayout;
    statusRow->addWidget(lastByte_);
    statusRow->addStretch();
    statusRow->addWidget(frameCount_);

    auto* stripBox = new QGroupBox(QStringLiteral("Last frame on the bus"));
    auto* stripRow = new QHBoxLayout(stripBox);
    stripView_ = new FrameStripView(strip_);
    stripRow->addWidget(stripView_);

    auto* column = new QVBoxLayout(this);
    column->addWidget(outputBox);
    column->addWidget(relayBox);
    column->addLayout(statusRow);
    column->addWidget(stripBox);
    setFixedSize(sizeHint());

    // A frame goes out whole inside one handler: still open once the loop
    // runs again, it has been cut off by an adapter that stopped answering.
    strip_.WhenAFrameOpens([this] { QTimer::singleShot(0, this, [this] { strip_.BusStoodStill(); }); });

    ShowOutputs(card_.Outputs());
    // Frames arrive on the thread that sends them, the GUI thread here.
    subscription_ = card_.Subscribe([this](const sim::CardFrame& frame) { ShowFrame(frame); });
}

RelayCardPanel::~RelayCardPanel()
{
    card_.Unsubscribe(subscription_);
    // QWidget frees its children after the members are gone; this one observes a member.
    delete stripView_;
}

// Without a window manager nothing holds another client to the panel's fixed
// size, and its layout squeezed or stretched draws the lamps away: the size
// is given back.
void RelayCardPanel::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (event->size() != minimumSize())
        resize(minimumSize());
}

void RelayCardPanel::ShowFrame(const sim::CardFrame& frame)
{
    // The card counts the frame before it tells its observers.
    frameCount_->setText(FrameCountText(card_.FramesReceived()));
    if (!frame.read && !frame.data.empty())
        lastByte_->setText(QStringLiteral("last byte: 0x") + HexByte(frame.data.back()));
    ShowOutputs(frame.outputs);
}

void RelayCardPanel::ShowOutputs(std::uint8_t outputs)
{
    for (std::size_t bit = 0; bit < outputs_.size(); ++bit)
        outputs_[bit]->SetLit((outputs >> bit) & 1u);
    for (int relay = 1; relay <= sim::RelayCard::kRelays; ++relay)
        relays_[static_cast<std::size_t>(relay - 1)]->SetLit(card_.RelayOn(relay));
}
