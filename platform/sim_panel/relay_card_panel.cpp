#include <QGroupBox>
#include <QHBoxLayout>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>

#include "card_in_words.h"
#include "frame_strip_description.h"
#include "frame_strip_view.h"
#include "relay_card_panel.h"

namespace {

const QColor kLedRed(235, 40, 30);
const QColor kRelayAmber(255, 190, 30);

QString FrameCountText(std::uint64_t frames)
{
    return QStringLiteral("frames: %1").arg(frames);
}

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
    auto* status = new QWidget;
    auto* statusRow = new QHBoxLayout(status);
    statusRow->setContentsMargins(0, 0, 0, 0);
    statusRow->addWidget(lastByte_);
    statusRow->addStretch();
    statusRow->addWidget(frameCount_);

    auto* stripBox = new QGroupBox(QStringLiteral("Last frame on the bus"));
    auto* stripRow = new QHBoxLayout(stripBox);
    stripView_ = new FrameStripView(strip_);
    stripRow->addWidget(stripView_);

    // Each part is one stop of Tab, top to bottom, and says what it shows.
    outputsReading_ = new ReadOut(outputBox);
    relaysReading_ = new ReadOut(relayBox);
    statusReading_ = new ReadOut(status);
    frameReading_ = new ReadOut(stripBox);
    ReadOut* const parts[] = {outputsReading_, relaysReading_, statusReading_, frameReading_};
    auto* column = new QVBoxLayout(this);
    for (ReadOut* part : parts)
        column->addWidget(part);
    setTabOrder(outputsReading_, relaysReading_);
    setTabOrder(relaysReading_, statusReading_);
    setTabOrder(statusReading_, frameReading_);

    // Beneath the parts, what the panel told last; Tab passes it by.
    notice_ = new SpokenNotice;
    auto* statusLine = new QStatusBar;
    statusLine->setSizeGripEnabled(false);
    statusLine->addWidget(notice_, 1);
    column->addWidget(statusLine);
    // The focused part's new reading is told there too, as it comes.
    for (ReadOut* part : parts)
        part->WhenFocusedReadingChanges([this](const QString& reading) { notice_->TellReading(reading); });
    setFixedSize(sizeHint());
    answers_ = std::make_unique<MainWindowAnswers>(card_, strip_, *notice_);

    // A frame goes out whole inside one handler: still open once the loop
    // runs again, it has been cut off by an adapter that stopped answering.
    strip_.WhenAFrameOpens([this] { QTimer::singleShot(0, this, [this] { strip_.BusStoodStill(); }); });

    ShowOutputs(card_.Outputs());
    ShowReadings();
    // Frames arrive on the thread that sends them, the GUI thread here.
    subscription_ = card_.Subscribe([this](const sim::CardFrame& frame) { ShowFrame(frame); });
    stripSubscription_ = strip_.Subscribe([this](const StripFrame&) { ShowReadings(); });
}

RelayCardPanel::~RelayCardPanel()
{
    card_.Unsubscribe(subscription_);
    strip_.Unsubscribe(stripSubscription_);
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
    if (!frame.read && !frame.data.empty()) {
        lastByteValue_ = frame.data.back();
        lastByte_->setText(QStringLiteral("last byte: ") + HexByte(*lastByteValue_));
    }
    ShowOutputs(frame.outputs);
    ShowReadings();
}

// Once for each frame: the reading of a focused part is spoken as it changes.
void RelayCardPanel::ShowReadings()
{
    outputsReading_->SetReading(OutputsInWords(card_.Outputs()));
    relaysReading_->SetReading(RelaysInWords(RelayBitsOf(card_)));
    statusReading_->SetReading(LastByteAndFramesInWords(lastByteValue_, card_.FramesReceived()));
    frameReading_->SetReading(QStringLiteral("last frame: ") + FrameStripDescription(strip_.LastFrame()));
}

// Closed, it could not be had back while the program runs: the close is
// refused, and a screen reader user hears why.
void RelayCardPanel::closeEvent(QCloseEvent* event)
{
    event->ignore();
    notice_->Tell(QStringLiteral("the relay card panel stays open while relaycard runs; it closes with Form1"));
}

void RelayCardPanel::ShowOutputs(std::uint8_t outputs)
{
    for (std::size_t bit = 0; bit < outputs_.size(); ++bit)
        outputs_[bit]->SetLit((outputs >> bit) & 1u);
    for (int relay = 1; relay <= sim::RelayCard::kRelays; ++relay)
        relays_[static_cast<std::size_t>(relay - 1)]->SetLit(card_.RelayOn(relay));
}
