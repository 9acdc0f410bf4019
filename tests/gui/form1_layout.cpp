/*
 * Turns the indented layout text into a flat list in one pass, working out each control's parent
 * from its indentation and its tab order from how many siblings came before it; a malformed
 * geometry gives an empty list.
 */
#include "form1_layout.h"

#include <cstdio>
#include <fstream>
#include <map>

std::vector<LaidOutControl> ReadForm1Layout()
{
    std::ifstream in(FORM1_LAYOUT);
    std::vector<LaidOutControl> controls;
    std::vector<std::string> parents;  // by indentation level
    std::map<std::string, int> siblings;
    for (std::string line; std::getline(in, line);) {
        const std::size_t open = line.find('"');
        const std::size_t close = line.find('"', open + 1);
        if (open == std::string::npos || close == std::string::npos)
            continue;
        const std::size_t level = line.find_first_not_of(' ') / 2;
        LaidOutControl control;
        control.caption = line.substr(open + 1, close - open - 1);
        if (std::sscanf(line.c_str() + close + 1, " %d,%d %dx%d", &control.left, &control.top, &control.width,
                        &control.height) != 4)
            return {};
        // Keeps only the ancestors: a line indented four spaces is level 2, so parents[1] holds
        // its parent.
        parents.resize(level);
        control.parentCaption = level == 0 ? "" : parents[level - 1];
        control.tabOrder = siblings[control.parentCaption]++;
        parents.push_back(control.caption);
        controls.push_back(control);
    }
    return controls;
}
