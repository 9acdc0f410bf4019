// The main window's layout as TForm1's constructor builds it, read from
// tests/support/form1_layout.txt, where alone its numbers stand, for the
// window tests here and under Wine alike. One control a line, in tab order
// among its siblings, indented two spaces a level under its parent:
//   Button push "Timer ON" 8,152 161x25
#pragma once

#include <string>
#include <vector>

struct LaidOutControl {
    std::string caption;
    std::string parentCaption;  // empty for the form
    int left = 0, top = 0, width = 0, height = 0;
    int tabOrder = 0;  // among its siblings
};

// The form first, then its controls; empty when the file cannot be read.
std::vector<LaidOutControl> ReadForm1Layout();
