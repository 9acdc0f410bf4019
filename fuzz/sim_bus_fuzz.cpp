// The simulated bench under libFuzzer: any sequence of line operations on the
// adapter, a second open-collector driver (another master, or a short on the
// bus) and the adapter being unplugged and plugged again. The bus must stay a
// wired-AND of its drivers, and the relay card and the protocol checker, which
// decode the bus each on its own, must agree on every frame addressed to the
// card, its reads among them.
//
// One input byte is one operation; its low three bits choose it, bit 3 is
// the level or the pull:
//   0, 1  adapter DTR (bit 3 set = set)    2, 3  adapter RTS
//   4     read CTS                          5     other driver pulls SDA (bit 3)
//   6     other driver pulls SCL (bit 3)   7     adapter unplugged and plugged again
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "sim_adapter.h"
#include "sim_bench.h"

namespace {

void Require(bool holds)
{
    if (!holds)
        std::abort();
}

class Bench {
public:
    explicit Bench(bool withCard)
        : bench_(withCard), adapter_(std::make_unique<sim::SimAdapter>(bench_)), other_(bench_.bus.AttachDriver())
    {
        if (bench_.card)
            bench_.card->Subscribe([this](const sim::CardFrame& frame) { OnCardFrame(frame); });
    }

    ~Bench()
    {
        adapter_.reset();  // its release of the lines may end a frame: check that one too
        CheckFrameEnds();
    }

    Bench(const Bench&) = delete;
    Bench& operator=(const Bench&) = delete;

    void Run(std::uint8_t op)
    {
        const bool flag = (op & 0x08) != 0;
        switch (op & 0x07) {
        case 0:
        case 1: adapter_->SetDtr(flag); break;
        case 2:
        case 3: adapter_->SetRts(flag); break;
        case 4: Require(adapter_->Cts() == bench_.bus.Levels().sda); break;
        case 5: Pull(sim::BusLine::SDA, otherPullsSda_, flag); break;
        case 6: Pull(sim::BusLine::SCL, otherPullsScl_, flag); break;
        case 7: Replug(); break;
        }
        CheckLevels();
        CheckFrameEnds();
        CheckCard();
    }

private:
    void Pull(sim::BusLine line, bool& pulling, bool low)
    {
        pulling = low;
        bench_.bus.Drive(other_, line, low);
    }

    void Replug()
    {
        adapter_.reset();
        adapter_ = std::make_unique<sim::SimAdapter>(bench_);
    }

    // Nobody but the adapter and the other driver moves SCL; SDA is low when
    // either pulls it, and only the card may pull it besides them.
    void CheckLevels() const
    {
        const sim::BusLevels levels = bench_.bus.Levels();
        Require(levels.scl == (adapter_->Rts() && !otherPullsScl_));
        if (!adapter_->Dtr() || otherPullsSda_)
            Require(!levels.sda);
        else if (!bench_.card)
            Require(levels.sda);
    }

    // Each frame the checker closes that was addressed to the card is one the
    // card counted, all its bytes acknowledged, the last data byte on the outputs.
    void CheckFrameEnds()
    {
        const sim::ProtocolChecker& checker = bench_.checker;
        const std::uint64_t ended = checker.FrameCount();
        Require(ended >= checkedFrames_);
        Require(checker.RecentFrames().size() <= sim::ProtocolChecker::kKeptFrames);
        Require(checker.RecentViolations().size() <= sim::ProtocolChecker::kKeptViolations);
        Require(ended - checkedFrames_ <= checker.RecentFrames().size());
        for (std::uint64_t n = checkedFrames_; n < ended; ++n) {
            const sim::CheckedFrame& frame = checker.RecentFrames()[checker.RecentFrames().size() - (ended - n)];
            Require(frame.acked.size() == frame.data.size() + (frame.acked.empty() ? 0 : 1));
            if (!bench_.card || frame.acked.empty() || (frame.addressByte | 1) != (sim::RelayCard::kAddressByte | 1))
                continue;
            ++framesToCard_;
            if (frame.addressByte & 1) {
                // A read: the card took its address; the data bytes' acknowledges are the master's.
                Require(frame.acked.front());
                continue;
            }
            for (bool acked : frame.acked)
                Require(acked);
            if (!frame.data.empty())
                latched_ = frame.data.back();
        }
        const bool anyEnded = ended > checkedFrames_;
        checkedFrames_ = ended;
        if (bench_.card) {
            if (anyEnded)
                Require(bench_.card->Outputs() == (latched_ < 0 ? 0xFF : latched_));
            Require(bench_.card->FramesReceived() == framesToCard_);
            Require(framesTold_ == framesToCard_);
        }
    }

    void CheckCard() const
    {
        if (!bench_.card)
            return;
        const sim::RelayCard& card = *bench_.card;
        for (int relay = 1; relay <= sim::RelayCard::kRelays; ++relay)
            Require(card.RelayOn(relay) == (((card.Outputs() >> (relay - 1)) & 1) != 0));
        Require(!card.RelayOn(0) && !card.RelayOn(sim::RelayCard::kRelays + 1));
    }

    void OnCardFrame(const sim::CardFrame& frame)
    {
        ++framesTold_;
        Require(frame.outputs == bench_.card->Outputs());
        if (!frame.read && !frame.data.empty())
            Require(frame.data.back() == frame.outputs);
    }

    sim::SimBench bench_;
    std::unique_ptr<sim::SimAdapter> adapter_;
    sim::I2cBus::DriverId other_;
    bool otherPullsSda_ = false;
    bool otherPullsScl_ = false;
    std::uint64_t checkedFrames_ = 0;
    std::uint64_t framesToCard_ = 0;
    std::uint64_t framesTold_ = 0;
    int latched_ = -1;  // the card's outputs as the checker's frames say, -1 before any
};

}  // namespace

// The first byte chooses the bench: bit 0 clear, the relay card is on the bus.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    Bench bench((data[0] & 0x01) == 0);
    for (std::size_t i = 1; i < size; ++i)
        bench.Run(data[i]);
    return 0;
}
