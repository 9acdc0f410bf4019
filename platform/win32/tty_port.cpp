#include "tty_port.h"

namespace win32 {

std::unique_ptr<PortBackend> OpenTtyPort(const std::string&, std::string& error)
{
    error = "real serial ports are not built yet";  // placeholder
    return nullptr;
}

}  // namespace win32
