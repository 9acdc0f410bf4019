// The one way the stand-in reads a decimal number: the mode string's values,
// the number of a COM port (port_setting.h) and the N of COM2=sim:fail-from=N.
#pragma once

#include <cstdint>
#include <string_view>

namespace win32 {

struct DecimalReading {
    enum class Result { Number, NotDecimal, OutOfRange };
    Result result = Result::NotDecimal;
    std::uint64_t value = 0;  // for Result::Number

    bool IsNumber() const { return result == Result::Number; }
};

// Plain ASCII digits, at least one, no sign and no blanks; leading zeros
// count for nothing. A number above largest is OutOfRange, however long.
DecimalReading ReadDecimal(std::string_view digits, std::uint64_t largest);

}  // namespace win32
