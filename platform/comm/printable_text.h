// Outside text (an environment value, a path) made safe to print on a
// terminal: control and escape bytes are shown escaped, and a long value is
// cut short, so what the user set can never write over what the program says.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace win32 {

// At most about maxBytes of output, then "... (N bytes)". Printable ASCII and
// whole UTF-8 characters stay as they are, apart from C1 controls; every other
// byte becomes \xNN, and a backslash becomes "\\" so that the escape is unambiguous.
std::string PrintableText(std::string_view text, std::size_t maxBytes = 200);

}  // namespace win32
