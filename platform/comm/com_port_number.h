// The number of a COM port as CreateFileA and the mode strings take it.
#pragma once

#include <string_view>

namespace win32 {

// "1" to "255", in plain decimal without a leading zero.
bool IsComPortNumber(std::string_view digits);

}  // namespace win32
