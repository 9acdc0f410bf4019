#include "com_port_number.h"

#include "decimal.h"

namespace win32 {

bool IsComPortNumber(std::string_view digits)
{
    // "COM02" is no name of COM2.
    if (digits.empty() || digits.front() == '0')
        return false;
    return ReadDecimal(digits, 255).IsNumber();
}

}  // namespace win32
