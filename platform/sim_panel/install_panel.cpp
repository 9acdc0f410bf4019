// Puts the relay card panel beside the main window whenever COM2 is the
// simulated card. This file is an object of the executable itself, through
// the object library relaycard_sim_panel_install, not part of a static one:
// nothing calls into it, and a linker drops unreferenced objects from a static
// library, registrar and all.

#include "panel_place_lock.h"
#include "panel_position.h"
#include "companion_windows.h"
#include "screen_fit.h"
#include "relay_card_panel.h"
#include "sim_bench.h"
#include "sim_port.h"
#include "window_frame.h"

namespace {

QWidget* MakeRelayCardPanel(const TBounds& mainForm)
{
    // The port was opened in the form's OnCreate; only a simulated card has a bench.
    sim::SimBench* bench = win32::OpenSimulatedBench();
    if (!bench || !bench->card)
        return nullptr;

    auto* panel = new RelayCardPanel(*bench);
    const QRect formRect(mainForm.Left, mainForm.Top, mainForm.Width, mainForm.Height);
    const QSize outer = panel->size() + QSize(TWindowFrame::Width, TWindowFrame::Height);
    // Another program on sim has a panel of its own, perhaps already open on this display.
    panel->move(PanelPosition(formRect, outer, ScreenAreaFor(formRect), PanelPlaceOnThisDisplay()));
    // Partly off a small screen rather than over the main window.
    KeepOnScreen(*panel, outer, formRect);
    return panel;
}

const bool registered = (RegisterCompanionWindow(MakeRelayCardPanel), true);

}  // namespace
