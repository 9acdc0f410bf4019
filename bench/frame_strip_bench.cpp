// Figure 7: drawing one frame on the card panel's strip, which follows every
// frame (the counting pattern sends two a second). The strip's view paints
// the frame of relays 1 and 3 as the program sends it, and the same frame
// flagged, with the checker's words beneath; then a whole frame's turn, sent
// through the bus driver and drawn. Google Benchmark times them on Qt's
// offscreen platform, whose raster painting is what an X window gets too.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <map>
#include <memory>
#include <string>

#include <QApplication>
#include <QImage>
#include <QPainter>

#include "figure_line.h"
#include "median_collector.h"
#include "frame_strip.h"
#include "frame_strip_painting.h"
#include "frame_strip_view.h"
#include "i2c.h"
#include "relay_control.h"
#include "sim_bench.h"

namespace {

// COM2 on the simulated card, with the strip and its view as the panel has them.
class StripOnTheCard {
public:
    // A benchmark that cannot have its frame is skipped with why.
    explicit StripOnTheCard(benchmark::State& state)
    {
        setenv("COM2", "sim", 1);
        unsetenv("COM2_TRACE");
        opened_ = OpenPort(RelayPortMode);
        I2CIdle();
        sim::SimBench* bench = sim::FindBench("COM2");
        if (bench) {
            strip_ = std::make_unique<FrameStrip>(bench->checker);
            view_ = std::make_unique<FrameStripView>(*strip_);
            view_->resize(view_->sizeHint());
            image_ = QImage(view_->size(), QImage::Format_ARGB32_Premultiplied);
        }
        SendRelayFrame(0x05);
        if (!Ready())
            state.SkipWithError("no frame on the simulated card");
    }
    ~StripOnTheCard()
    {
        view_.reset();
        strip_.reset();
        ClosePort();
    }
    StripOnTheCard(const StripOnTheCard&) = delete;
    StripOnTheCard& operator=(const StripOnTheCard&) = delete;

    bool Ready() const { return opened_ && view_ && !strip_->LastFrame().items.empty(); }
    const StripFrame& Frame() const { return strip_->LastFrame(); }
    void Draw() { view_->render(&image_); }
    QImage& Image() { return image_; }
    const QWidget& View() const { return *view_; }

private:
    bool opened_ = false;
    std::unique_ptr<FrameStrip> strip_;
    std::unique_ptr<FrameStripView> view_;
    QImage image_;
};

void BM_DrawFrame(benchmark::State& state)
{
    StripOnTheCard card(state);
    for (auto _ : state) {
        card.Draw();
        benchmark::DoNotOptimize(card.Image().constBits());
    }
}

void BM_DrawFlaggedFrame(benchmark::State& state)
{
    StripOnTheCard card(state);
    StripFrame flagged = card.Frame();
    flagged.flagged = true;
    flagged.verdicts = {"stop after 3 clocks of byte 2 in frame 1"};
    for (auto _ : state) {
        QPainter painter(&card.Image());
        painter.setFont(card.View().font());
        PaintFrameStrip(painter, flagged, card.Image().rect(), card.View().palette());
        painter.end();
        benchmark::DoNotOptimize(card.Image().constBits());
    }
}

void BM_SendAndDrawFrame(benchmark::State& state)
{
    StripOnTheCard card(state);
    std::uint8_t byte = 0;
    for (auto _ : state) {
        SendRelayFrame(byte++);
        card.Draw();
        benchmark::DoNotOptimize(card.Image().constBits());
    }
}

BENCHMARK(BM_DrawFrame)->Unit(benchmark::kMicrosecond)->Repetitions(7)->ReportAggregatesOnly(true);
BENCHMARK(BM_DrawFlaggedFrame)->Unit(benchmark::kMicrosecond)->Repetitions(7)->ReportAggregatesOnly(true);
BENCHMARK(BM_SendAndDrawFrame)->Unit(benchmark::kMicrosecond)->Repetitions(7)->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv)
{
    // The backend says what backs COM2 at the open: that would fill the table.
    if (std::freopen("/dev/null", "w", stderr) == nullptr)
        return 1;
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static int qtArgc = 1;
    static char* qtArgv[] = {argv[0], nullptr};
    QApplication app(qtArgc, qtArgv);
    benchmark::Initialize(&argc, argv);
    MedianCollector collector;
    collector.SetOutputStream(&std::cout);
    benchmark::RunSpecifiedBenchmarks(&collector);
    const auto& m = collector.medians;

    std::printf("\n");
    if (m.contains("BM_DrawFrame") && m.contains("BM_DrawFlaggedFrame") && m.contains("BM_SendAndDrawFrame")) {
        const double drawMs = m.at("BM_DrawFrame") / 1e6;
        const double flaggedMs = m.at("BM_DrawFlaggedFrame") / 1e6;
        PrintFigure(7, "drawing one frame on the card panel's strip (ms)", drawMs, "< 2", drawMs < 2.0);
        PrintFigure(7, "drawing one flagged frame, with its words (ms)", flaggedMs, "< 2", flaggedMs < 2.0);
        std::printf("          (a frame sent through the bus driver and drawn: %.3f ms)\n",
                    m.at("BM_SendAndDrawFrame") / 1e6);
    }
    return 0;
}
