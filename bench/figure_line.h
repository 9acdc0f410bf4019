// One figure a line: its number, what it is, the measured value, the goal,
// and whether the goal is met.
#pragma once

#include <cstdio>

inline void PrintFigure(int number, const char* what, double value, const char* goal, bool met)
{
    std::printf("figure %d  %-58s %10.3f   goal %-10s %s\n", number, what, value, goal, met ? "met" : "MISSED");
    std::fflush(stdout);
}

// The ratio of two times, with both beside it.
inline void PrintRatioFigure(int number, const char* what, double ours, double theirs, const char* unit, double atMost)
{
    char goal[32];
    std::snprintf(goal, sizeof goal, "<= %.2f", atMost);
    const double ratio = ours / theirs;
    std::printf("figure %d  %-58s %10.3f   goal %-10s %s   (%.1f %s / %.1f %s)\n", number, what, ratio, goal,
                ratio <= atMost ? "met" : "MISSED", ours, unit, theirs, unit);
    std::fflush(stdout);
}

// The median of per-round ratios, with the median time of each side beside it.
inline void PrintMedianRatioFigure(int number, const char* what, double ratio, double ours, double theirs,
                                   const char* unit, double atMost, int rounds)
{
    char goal[32];
    std::snprintf(goal, sizeof goal, "<= %.2f", atMost);
    std::printf("figure %d  %-58s %10.3f   goal %-10s %s   (median of %d rounds; %.1f %s / %.1f %s)\n", number, what,
                ratio, goal, ratio <= atMost ? "met" : "MISSED", rounds, ours, unit, theirs, unit);
    std::fflush(stdout);
}
