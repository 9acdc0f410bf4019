// Windows that keep the main form company without the form knowing of them,
// such as a view of simulated hardware. The Qt backend's Run() makes them
// before the message loop and frees them when it ends.
#pragma once

#include <functional>
#include <memory>
#include <vector>

class QWidget;

// A form's outer bounds on the screen.
struct TBounds {
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;
};

// Makes a window to show beside the main form, placed and not yet shown;
// nullptr when it has nothing to show this time.
using TCompanionFactory = std::function<QWidget*(const TBounds& MainForm)>;

void RegisterCompanionWindow(TCompanionFactory Factory);

// Runs every registered factory, in the order they were registered.
std::vector<std::unique_ptr<QWidget>> MakeCompanionWindows(const TBounds& MainForm);
