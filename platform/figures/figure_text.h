// Figures in words for a user: three significant figures and the unit that
// fits, the next unit up from 999.5 on, so that no figure rounds to "1000".
#pragma once

#include <chrono>
#include <cstdio>
#include <string>

namespace figure_text {

constexpr double kNextUnit = 999.5;

// Three significant figures of value in unit.
inline std::string Figure(double value, const char* unit)
{
    char text[48];
    const int decimals = value >= 99.95 ? 0 : (value >= 9.995 ? 1 : 2);
    std::snprintf(text, sizeof text, "%.*f %s", decimals, value, unit);
    return text;
}

}  // namespace figure_text

// "850 ns", "12.3 us", "1.06 ms", "1.25 s": three significant figures (more from 1000 s).
inline std::string DurationText(double seconds)
{
    using figure_text::Figure;
    using figure_text::kNextUnit;
    if (seconds * 1e9 < kNextUnit)
        return Figure(seconds * 1e9, "ns");
    if (seconds * 1e6 < kNextUnit)
        return Figure(seconds * 1e6, "us");
    if (seconds * 1e3 < kNextUnit)
        return Figure(seconds * 1e3, "ms");
    return Figure(seconds, "s");
}

inline std::string DurationText(std::chrono::steady_clock::duration duration)
{
    return DurationText(std::chrono::duration<double>(duration).count());
}

// "333 Hz", "41.7 kHz", "2.08 MHz"
inline std::string RateText(double hertz)
{
    using figure_text::Figure;
    using figure_text::kNextUnit;
    if (hertz < kNextUnit)
        return Figure(hertz, "Hz");
    if (hertz / 1e3 < kNextUnit)
        return Figure(hertz / 1e3, "kHz");
    return Figure(hertz / 1e6, "MHz");
}
