// Whether a Wayland compositor answers where WAYLAND_DISPLAY points.
#pragma once

#include <string>

// Why the compositor of WAYLAND_DISPLAY (wayland-0 when unset) cannot take
// the window: nobody listens there, or the socket takes connections but
// speaks no Wayland within a second. Empty when a compositor answers.
std::string WhyNoWaylandCompositor();
