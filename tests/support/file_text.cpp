/*
 * Copies a file whole through its stream buffer; splits text at '\n' alone, so a '\r' stays in its
 * line.
 */
#include "file_text.h"

#include <fstream>
#include <sstream>

std::string FileText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::string> LinesOf(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream stream(text);
    // A final '\n' adds no empty last line.
    for (std::string line; std::getline(stream, line);)
        lines.push_back(line);
    return lines;
}
