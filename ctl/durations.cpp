/*
 * Reads the number digit by digit in integers, so no floating-point rounding enters, then takes
 * the rest of the text as the unit and scales whole part and fraction by it.
 */
#include "durations.h"

#include <cstdint>
#include <utility>

namespace {

constexpr std::int64_t kLongestMilliseconds = 24LL * 3600 * 1000;

// Milliseconds per unit; 0 for a unit not known.
std::int64_t MillisecondsPer(std::string_view unit)
{
    const std::pair<std::string_view, std::int64_t> units[] = {
        {"", 1000}, {"ms", 1}, {"s", 1000}, {"min", 60 * 1000}, {"h", 3600 * 1000}};
    for (const auto& [name, milliseconds] : units)
        if (unit == name)
            return milliseconds;
    return 0;
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

}  // namespace

std::optional<std::chrono::milliseconds> ParseDuration(std::string_view text)
{
    std::size_t at = 0;
    std::int64_t whole = 0;
    std::size_t digits = 0;
    for (; at < text.size() && IsDigit(text[at]); ++at, ++digits) {
        whole = whole * 10 + (text[at] - '0');
        // Checked at each digit, before the unit is known: no unit is below a millisecond, so more
        // is over a day anyway, and the products below cannot overflow.
        if (whole > kLongestMilliseconds)
            return std::nullopt;
    }
    // Up to three places after the point: a millisecond of a second.
    std::int64_t thousandths = 0;
    if (at < text.size() && text[at] == '.') {
        ++at;
        // From the fourth place on, scale is 0: digits are read but add nothing.
        for (std::int64_t scale = 100; at < text.size() && IsDigit(text[at]); ++at, ++digits, scale /= 10)
            thousandths += (text[at] - '0') * scale;
    }
    const std::int64_t per = MillisecondsPer(text.substr(at));
    // Digits on either side of the point count: ".5s" and "2." pass, "." does not.
    if (digits == 0 || per == 0)
        return std::nullopt;
    // Multiplied before dividing, to keep the fraction: "1.5min" is 60000 + 500 * 60000 / 1000 =
    // 90000.
    const std::int64_t milliseconds = whole * per + thousandths * per / 1000;
    if (milliseconds > kLongestMilliseconds)
        return std::nullopt;
    return std::chrono::milliseconds(milliseconds);
}
