/*
 * Runs the demo once with its trace in a plain file and measures where the header ends, so the
 * room follows the header's real length.
 */
#include "demo_trace_header.h"

#include <fstream>
#include <sstream>

#include "spawned_program.h"

namespace {

// The idle bus's few records take some 60 bytes, a frame some 900.
constexpr std::size_t kIdleRecords = 200;

}  // namespace

std::size_t DemoTraceRoomBeforeFirstFrame(const std::string& demo, const TempDir& dir)
{
    const std::string path = dir.File("header.vcd");
    RunProgram(demo, {}, {{"COM2", "sim"}, {"COM2_TRACE", path}}, std::chrono::seconds(10));
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    const std::string trace = text.str();
    const std::string end = "$enddefinitions $end\n";
    const std::size_t at = trace.find(end);
    // The position found is the marker's start, so its 21 characters are added too: found at 500,
    // it gives 500 + 21 + 200 = 721.
    return at == std::string::npos ? 0 : at + end.size() + kIdleRecords;
}
