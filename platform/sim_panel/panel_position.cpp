#include "panel_position.h"

#include <algorithm>
#include <vector>

namespace {

constexpr int kGap = 8;
constexpr int kRoundShift = 24;  // a caption bar and a bit: each round's titles stay in sight
constexpr int kMostRounds = 32;

QPoint FirstPosition(const QRect& mainForm, const QSize& panel, const QRect& screen)
{
    const int right = mainForm.right() + 1 + kGap;
    const int left = mainForm.left() - kGap - panel.width();
    if (right + panel.width() <= screen.right() + 1 || left < screen.left())
        return {right, mainForm.top()};
    return {left, mainForm.top()};
}

// The grid's spots other than the first, nearest first (then top to bottom, left to right).
std::vector<QPoint> FreeSpots(QPoint first, const QRect& mainForm, const QSize& panel, const QRect& screen)
{
    const int pitchX = panel.width() + kGap;
    const int pitchY = panel.height() + kGap;
    const int across = screen.width() / pitchX + 1;
    const int down = screen.height() / pitchY + 1;
    const QRect clearOfForm = mainForm.adjusted(-kGap, -kGap, kGap, kGap);
    std::vector<QPoint> spots;
    for (int row = -down; row <= down; ++row) {
        for (int column = -across; column <= across; ++column) {
            const QPoint at = first + QPoint(column * pitchX, row * pitchY);
            const QRect spot(at, panel);
            if ((row != 0 || column != 0) && screen.contains(spot) && !spot.intersects(clearOfForm))
                spots.push_back(at);
        }
    }
    const auto distance = [first](QPoint at) {
        const QPoint d = at - first;
        return static_cast<long long>(d.x()) * d.x() + static_cast<long long>(d.y()) * d.y();
    };
    std::stable_sort(spots.begin(), spots.end(), [&distance](QPoint a, QPoint b) { return distance(a) < distance(b); });
    return spots;
}

}  // namespace

QPoint PanelPosition(const QRect& mainForm, const QSize& panel, const QRect& screen, int place)
{
    const QPoint first = FirstPosition(mainForm, panel, screen);
    std::vector<QPoint> spots{first};
    for (const QPoint at : FreeSpots(first, mainForm, panel, screen))
        spots.push_back(at);
    // Beyond the spots, rounds of them shifted down and right; a shifted spot
    // that would come over the form is left out, so no place ever covers it.
    const QRect clearOfForm = mainForm.adjusted(-kGap, -kGap, kGap, kGap);
    std::size_t left = static_cast<std::size_t>(std::max(place, 0));
    for (int round = 0; round <= kMostRounds; ++round) {
        const QPoint shift = QPoint(kRoundShift, kRoundShift) * round;
        for (const QPoint spot : spots) {
            const QRect at(spot + shift, panel);
            if (round > 0 && at.intersects(clearOfForm))
                continue;
            if (left == 0)
                return at.topLeft();
            --left;
        }
    }
    // The rounds run out: panels over panels, the form still clear.
    return spots[left % spots.size()];
}
