/*
 * Opens what a port's backing names: the kind chooses the opener, and a non-zero failFrom then
 * wraps the opened backend in one that vanishes.
 */
#include "open_backend.h"

#include "last_error.h"
#include "sim_port.h"
#include "tty_port.h"
#include "vanishing_port.h"

namespace win32 {

namespace {

std::unique_ptr<PortBackend> OpenPlainBackend(const PortBacking& backing, std::string& error)
{
    switch (backing.kind) {
    case PortBacking::Kind::SimulatedCard:
    case PortBacking::Kind::SimulatedEmptyBus:
        return OpenSimulatedPort(backing, error);
    case PortBacking::Kind::Tty:
        return OpenTtyPort(backing.path, error);
    case PortBacking::Kind::Invalid:
        // A setting that names no port: there is no such device.
        error = backing.problem;
        SetLastError(ERROR_FILE_NOT_FOUND);
        break;
    }
    return nullptr;
}

}  // namespace

std::unique_ptr<PortBackend> OpenBackend(const PortBacking& backing, std::string& error)
{
    std::unique_ptr<PortBackend> backend = OpenPlainBackend(backing, error);
    // A failed open goes back as nullptr and is not wrapped. 0 stands for no vanishing, since line
    // operations count from 1.
    if (backend && backing.failFrom != 0)
        return VanishingAt(backing.failFrom, std::move(backend));
    return backend;
}

}  // namespace win32
