// A file the stand-in writes its reports to, closed with its owner.
#pragma once

#include <cstdio>
#include <memory>
#include <string>

namespace modem_lines {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using OutputFile = std::unique_ptr<std::FILE, FileCloser>;

// Empty path: no file, and nothing is written.
inline OutputFile OpenOutputFile(const std::string& path)
{
    return OutputFile(path.empty() ? nullptr : std::fopen(path.c_str(), "w"));
}

}  // namespace modem_lines
