// Text as tests read it: a whole file as it is on disk, byte for byte (empty
// when it cannot be read), and a text's lines without their line ends.
#pragma once

#include <string>
#include <vector>

std::string FileText(const std::string& path);
std::vector<std::string> LinesOf(const std::string& text);
