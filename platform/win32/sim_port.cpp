#include "sim_port.h"

namespace win32 {

std::unique_ptr<PortBackend> OpenSimulatedPort(const std::string&, bool)
{
    return nullptr;  // placeholder
}

}  // namespace win32
