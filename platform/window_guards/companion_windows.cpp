/*
 * Keeps one process-wide list of window factories and runs them when the windows are wanted.
 */
#include <QWidget>

#include "companion_windows.h"

namespace {

// Made on first use: registrars run during static initialisation.
std::vector<TCompanionFactory>& Factories()
{
    static std::vector<TCompanionFactory> factories;
    return factories;
}

}  // namespace

void RegisterCompanionWindow(TCompanionFactory Factory)
{
    Factories().push_back(std::move(Factory));
}

std::vector<std::unique_ptr<QWidget>> MakeCompanionWindows(const TBounds& MainForm)
{
    std::vector<std::unique_ptr<QWidget>> windows;
    for (const auto& factory : Factories()) {
        // A null result is skipped; any other window is owned by the returned vector from here on.
        if (QWidget* window = factory(MainForm))
            windows.emplace_back(window);
    }
    return windows;
}
