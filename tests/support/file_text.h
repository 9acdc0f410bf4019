// A whole file as it is on disk, byte for byte; empty when it cannot be read.
#pragma once

#include <string>

std::string FileText(const std::string& path);
