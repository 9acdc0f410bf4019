#include "decimal.h"

namespace win32 {

DecimalReading ReadDecimal(std::string_view digits, std::uint64_t largest)
{
    if (digits.empty())
        return {};
    std::uint64_t value = 0;
    bool tooLarge = false;
    for (char c : digits) {
        if (c < '0' || c > '9')
            return {};
        const auto digit = static_cast<std::uint64_t>(c - '0');
        // Checked before each step, so value never wraps; the rest is still read for a stray letter.
        if (tooLarge || digit > largest || value > (largest - digit) / 10)
            tooLarge = true;
        else
            value = value * 10 + digit;
    }
    if (tooLarge)
        return {DecimalReading::Result::OutOfRange, 0};
    return {DecimalReading::Result::Number, value};
}

}  // namespace win32
