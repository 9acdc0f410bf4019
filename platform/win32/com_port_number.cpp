/*
 * Accepts 1 to 255 without leading zeros: "25" gives 2, then 25; "256" and "007" fail.
 */
#include "com_port_number.h"

namespace win32 {

bool IsComPortNumber(std::string_view digits)
{
    if (digits.empty() || digits.size() > 3 || digits.front() == '0')
        return false;
    int number = 0;
    for (char c : digits) {
        if (c < '0' || c > '9')
            return false;
        number = number * 10 + (c - '0');
    }
    return number <= 255;
}

}  // namespace win32
