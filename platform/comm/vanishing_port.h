// An adapter that vanishes, as an unplugged USB adapter does: in front of any
// backend, from its Nth line operation on (the first is 1) every call fails,
// GetState, SetState and SetTimeouts too. What it hides is not touched again.
#pragma once

#include <cstdint>
#include <memory>

#include "port_backend.h"

namespace win32 {

std::unique_ptr<PortBackend> VanishingAt(std::uint64_t lineOperation, std::unique_ptr<PortBackend> port);

}  // namespace win32
